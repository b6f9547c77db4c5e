#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <utility>

namespace Kymoline {

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least rough
// (rough > 0 and finite).
inline double RoundStepAtLeast(double rough)
{
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    if (!(power > 0) || !std::isfinite(power))
        return rough;  // beyond the powers of ten a double holds
    for (int decade = 0; decade < 2; ++decade, power *= 10)
        for (double factor : {1.0, 2.0, 2.5, 5.0})
            if (factor * power >= rough)
                return factor * power;
    return rough;
}

// A round step of about span / 20.
inline double RoundStep(double span)
{
    return RoundStepAtLeast(span / 20);
}

// Limits for a scale that fits values from least to greatest (finite, least
// <= greatest): a margin of 5 % on each side, widened to multiples of a round
// step, so that the limits read well and hold still while the values move a
// little. A single value gets 10 % of itself (or 1) on each side first.
// With divisions (the gaps between the grid's lines from bottom to top),
// the range is that many round steps from a multiple of the step, so that
// every line stands on a round value; the margin is left out where it would
// take a larger step (where no such range holds the values, as a single
// division around zero, the limits are as without divisions). Always
// finite, and bottom < top.
inline std::pair<double, double> FitRange(double least, double greatest, int divisions = 0)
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
    if (divisions >= 1) {
        // The smallest round step whose divisions, from a multiple of it, hold low..high.
        // (A single division cannot hold values on both sides of a multiple.)
        const auto grid = [divisions](double from, double to) -> std::optional<std::pair<double, double>> {
            double step = RoundStepAtLeast((to - from) / divisions);
            for (int tries = 0; tries < 8 && std::isfinite(step); ++tries) {
                const double bottom = std::floor(from / step) * step, top = bottom + divisions * step;
                if (std::isfinite(bottom) && std::isfinite(top) && top >= to && bottom < top)
                    return std::pair{bottom, top};
                step = RoundStepAtLeast(step * 1.01);
            }
            return std::nullopt;
        };
        const auto tight = grid(least, greatest), loose = grid(low, high);
        if (loose && (!tight || loose->second - loose->first <= tight->second - tight->first))
            return *loose;
        if (tight)
            return *tight;
    }
    const double step = RoundStep(high - low);
    const double bottom = std::floor(low / step) * step, top = std::ceil(high / step) * step;
    if (!std::isfinite(step) || !std::isfinite(bottom) || !std::isfinite(top) || !(bottom < top))
        return {low, high};
    return {bottom, top};
}

}  // namespace Kymoline
