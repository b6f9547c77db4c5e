// TKymoline, direct edition: a scrolling multi-channel strip chart that
// draws straight onto its own area.
//
//   Feeding it   AddPoint(Index, Value, Caption); ERangeError outside Min..Max
//   Its look     ColorBackground, ColorGrid, HGridCount, HTickCount, Min, Max, Align
//   Its menu     ChannelMenu(): a checkable item per channel hides and shows it
//
// Inside the library the class is TDirectKymoline, so that a program may hold
// both editions (one per source file); this header names it TKymoline.
#pragma once

#include <kymoline/DirectKymoline.h>

using TKymoline = TDirectKymoline;
