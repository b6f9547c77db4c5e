// TKymoline, full edition: a scrolling multi-channel strip chart whose
// picture is composed off screen and copied to the screen in one step.
//
//   Feeding it   AddPoint(Index, Value, Caption); ERangeError outside Min..Max
//   Its look     ColorBackground, ColorGrid, HGridCount, HTickCount, Min, Max, Align
//   Its hint     Hint, ShowHint, AppendValueToHint (the value under the pointer)
//   Its colours  OnColorQuery: a channel's trace and menu caption in another colour
//   Its menu     ChannelMenu(): a checkable item per channel hides and shows it
//
// Inside the library the class is TFullKymoline, so that a program may hold
// both editions (one per source file); this header names it TKymoline.
#pragma once

#include <kymoline/FullKymoline.h>

using TKymoline = TFullKymoline;
