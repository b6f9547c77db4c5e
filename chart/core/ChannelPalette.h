#pragma once

#include <kymoline/Colors.h>

#include <array>

namespace Kymoline {

// Trace colour of each channel; channels past the table wrap around it.
inline constexpr std::array<TColor, 17> ChannelPalette = {
    clRed,  clLime,  clYellow, clBlue, clFuchsia, clAqua, clSilver, clGray, clWhite,
    clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver,
};

constexpr TColor PaletteColor(int channel)
{
    return ChannelPalette[std::size_t(channel) % ChannelPalette.size()];
}

}  // namespace Kymoline
