#pragma once

#include <kymoline/Colors.h>

#include <array>

namespace Kymoline {

// Trace colour of each channel: the 17 classic colours, then 47 more, each
// chosen as far as possible (in CIELAB) from every colour before it and light
// enough to stand out on the black background: any two of the 47, or one of
// them and one of the 17, differ by a CIELAB distance of at least 22.
inline constexpr std::array<TColor, 64> ChannelPalette = {
    clRed,  clLime,  clYellow, clBlue, clFuchsia, clAqua, clSilver, clGray, clWhite,
    clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver,
    0xFF9900, 0x7700FF, 0xFFAAFF, 0x0099FF, 0x99FF00, 0x99FFDD,
    0x7788FF, 0xFF6699, 0x7755AA, 0x88CCFF, 0x00CC88, 0xFFCC44,
    0x88BB33, 0xCC55FF, 0x336699, 0xAA6677, 0x447755, 0x11BBDD,
    0x1155CC, 0xAA7700, 0x4433EE, 0xFFBBBB, 0xDDFFBB, 0x33CC00,
    0xFF00AA, 0xBBAAFF, 0x88BBAA, 0x66CC77, 0xFF7722, 0xCC22BB,
    0xAA77FF, 0xCCFF00, 0xCC66BB, 0x8833BB, 0xCCCC77, 0xCCFFFF,
    0x2288BB, 0x44CCBB, 0x00FF99, 0x5599FF, 0xAA88AA, 0x7788BB,
    0x4444BB, 0xCCAA88, 0x77FF88, 0x6633CC, 0xFF99AA,
};

constexpr TColor PaletteColor(int channel)
{
    return ChannelPalette[std::size_t(channel) % ChannelPalette.size()];
}

}  // namespace Kymoline
