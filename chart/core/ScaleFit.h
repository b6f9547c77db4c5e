#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kymoline {

// A round step of about span / 5: 1, 2, 2.5 or 5 times a power of ten.
inline double RoundStep(double span)
{
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

// Limits for a scale that fits values from least to greatest (finite, least
// <= greatest): a margin of 5 % on each side, widened to multiples of a round
// step, so the limits read well and hold still while the values move a
// little. A single value gets a range around it.
inline std::pair<double, double> FitRange(double least, double greatest)
{
    double span = greatest - least;
    if (!(span > 0))  // one value (or a span beyond a double)
        span = least != 0 ? std::fabs(least) * 0.2 : 2.0;
    if (!std::isfinite(span))
        return {least, greatest};
    const double low = least - span / 20, high = greatest + span / 20;
    const double step = RoundStep(high - low);
    double bottom = std::floor(low / step) * step, top = std::ceil(high / step) * step;
    if (!std::isfinite(bottom) || !std::isfinite(top) || !(bottom < top))
        return {least - span / 2, greatest + span / 2};
    return {bottom, top};
}

}  // namespace Kymoline
