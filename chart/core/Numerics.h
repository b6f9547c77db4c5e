#pragma once

#include <climits>
#include <cmath>

namespace Kymoline {

// Float to int toward zero, saturating at the int range (NaN gives 0), so a
// point far outside the scale still maps to a coordinate the canvas can clip.
// In double for real values drawn on a scale that promises no last bit, in
// extended precision where it does.
template <class TFloat> int TruncToInt(TFloat value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<TFloat>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<TFloat>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Whether value has a fraction, or is NaN. Every double from 2^52 up is a
// whole number; below it a round trip through an integer is exact for whole
// numbers, and cheaper than std::trunc, a library call on plain x86-64.
inline bool IsFractionOrNaN(double value)
{
    if (std::fabs(value) < 0x1p52)
        return value != static_cast<double>(static_cast<long long>(value));
    return std::isnan(value);
}

}  // namespace Kymoline
