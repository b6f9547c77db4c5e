#pragma once

#include <kymoline/Colors.h>

#include <array>
#include <cstddef>

namespace Kymoplot {

// The plotter's trace colours (as RGB), chosen for the chart's black
// background: each stands out from it at least 4.5:1 (WCAG contrast) and
// lies at least 45 apart (CIELAB) from the green of the grid, and any two
// lie 35 apart. Sixteen, then again: a seventeenth channel takes the first.
inline constexpr std::array<QRgb, 16> TracePalette = {
    0xFF5050, 0x19D9FF, 0xFFC619, 0x19FF19, 0x9F40FF, 0xFF19C6, 0x198CFF, 0xCC9E70,
    0x19FFC6, 0xFFFFFF, 0xCC70B5, 0xD9FF8C, 0xC6FF19, 0xCC7014, 0xFF408F, 0x66FF7F,
};

constexpr Kymoline::TColor TraceColor(int channel)
{
    return Kymoline::RgbToColor(TracePalette[std::size_t(channel) % TracePalette.size()]);
}

}  // namespace Kymoplot
