#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace Kymoline {

// A round step of about span / 20: 1, 2, 2.5 or 5 times a power of ten.
inline double RoundStep(double span)
{
    const double rough = span / 20;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

// Limits for a scale that fits values from least to greatest (finite, least
// <= greatest): a margin of 5 % on each side, widened to multiples of a round
// step, so that the limits read well and hold still while the values move a
// little. A single value gets 10 % of itself (or 1) on each side first.
// Always finite, and bottom < top.
inline std::pair<double, double> FitRange(double least, double greatest)
{
    const auto finite = [](double v) { return std::clamp(v, -DBL_MAX, DBL_MAX); };
    if (!(greatest > least)) {
        const double pad = std::fabs(least) > 1e-300 ? std::fabs(least) / 10 : 1.0;
        least = finite(least - pad);
        greatest = finite(greatest + pad);
    }
    const double span = greatest - least;
    if (!std::isfinite(span))
        return {least, greatest};
    const double low = finite(least - span / 20), high = finite(greatest + span / 20);
    const double step = RoundStep(high - low);
    const double bottom = std::floor(low / step) * step, top = std::ceil(high / step) * step;
    if (!std::isfinite(step) || !std::isfinite(bottom) || !std::isfinite(top) || !(bottom < top))
        return {low, high};
    return {bottom, top};
}

}  // namespace Kymoline
