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

}  // namespace Kymoline
