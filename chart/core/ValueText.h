#pragma once

#include <charconv>
#include <cmath>

namespace Kymoline {

// Room for the longest text FormatValue writes.
inline constexpr int ValueTextSize = 32;

// A value as text that reads back as the same double: a whole number as an
// integer ("42", not "4.2e+01"), any other in its shortest round-trip form
// ("23.64", "1e+300", "inf"). NaN (no value) writes nothing. Returns the
// length written into text (ValueTextSize chars).
inline int FormatValue(double value, char *text)
{
    if (std::isnan(value))
        return 0;
    std::to_chars_result written;
    if (value == std::trunc(value) && std::fabs(value) < 1e18 && !(value == 0 && std::signbit(value)))
        written = std::to_chars(text, text + ValueTextSize, static_cast<long long>(value));
    else
        written = std::to_chars(text, text + ValueTextSize, value);
    return int(written.ptr - text);
}

}  // namespace Kymoline
