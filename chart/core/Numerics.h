#pragma once

#include <climits>
#include <cmath>

namespace Kymoline {

// Float to int toward zero, saturating at the int range (NaN gives 0), so a
// point far outside the scale still maps to a coordinate the canvas can clip.
inline int TruncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

inline int TruncToInt(long double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace Kymoline
