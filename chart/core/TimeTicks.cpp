/*
 * Works out the spacing, positions and labels of vertical time lines. No state is kept between
 * calls. The step ties the parts together: it spaces the lines and, through Decimals, sets how
 * many digits both kinds of label carry.
 */
#include "TimeTicks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace Kymoline {

double TTimeTicks::Step(double least)
{
    if (!(least > 0))
        return 1e-9;
    if (least < 60) {
        // power is the decade at or below least: 0.03 gives 0.01, and 0.05 is the first candidate
        // to reach it.
        const double power = std::pow(10.0, std::floor(std::log10(least)));
        for (double mantissa : {1.0, 2.0, 5.0})
            if (mantissa * power >= least * (1 - 1e-12))  // a step of exactly least is round enough
                return mantissa * power;
        // Above five units the next decade follows, so 7 gives 10. Above 50 that would be 100,
        // which is no clock step, so 55 falls through to 60.
        if (power < 10)
            return 10 * power;
    }
    static constexpr double clock[] = {60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
    for (double step : clock)
        if (step >= least)
            return step;
    return 86400 * std::ceil(least / 86400);
}

// Each line at k * step for a whole k: the same times frame after frame.
std::vector<double> TTimeTicks::Lines(double from, double to, double step)
{
    std::vector<double> lines;
    // Nor where the multiples of step no longer differ by one (far out on the clock).
    if (!(step > 0) || !(to >= from) || (to - from) / step > 100000 || std::fabs(from / step) > 0x1p52 ||
        std::fabs(to / step) > 0x1p52)
        return lines;
    // Multiplying a whole k keeps rounding from building up as repeated adding would; the test
    // below drops a first product that rounds to just under from.
    for (double k = std::ceil(from / step); k * step <= to; ++k)
        if (k * step >= from)
            lines.push_back(k * step);
    return lines;
}

int TTimeTicks::Decimals(double step)
{
    if (!(step > 0) || step >= 1)
        return 0;
    // A step of 0.05 gives 1.3, hence 2 decimals. The small subtraction keeps a power of ten whose
    // logarithm rounds slightly high from gaining a digit.
    return std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 9);
}

std::string TTimeTicks::ElapsedText(double time, double step)
{
    char text[64];
    const double shown = time == 0 ? 0 : time;  // no "-0"
    const auto end = std::to_chars(text, text + sizeof text, shown, std::chars_format::fixed, Decimals(step)).ptr;
    return std::string(text, end) + " s";
}

std::string TTimeTicks::WallClockText(double time, double step)
{
    const int decimals = std::min(3, Decimals(step));
    // floor rather than truncation keeps the fraction positive before the epoch: -0.25 is second
    // -1 plus 0.75.
    double whole = std::floor(time);
    long long fraction = std::llround((time - whole) * std::pow(10.0, decimals));
    if (fraction >= std::llround(std::pow(10.0, decimals))) {  // rounded up to the next second
        whole += 1;
        fraction = 0;
    }
    const std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    std::string result(text);
    if (decimals > 0) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
        result += '.';
        // Leading zeros restore the place value: a fraction of 7 at 3 decimals becomes 007.
        result.append(std::size_t(decimals) - std::size_t(end - digits), '0');
        result.append(digits, end);
    }
    return result;
}

}  // namespace Kymoline
