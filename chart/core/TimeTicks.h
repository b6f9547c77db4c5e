#pragma once

#include <string>
#include <vector>

namespace Kymoline {

// The vertical grid of a picture that runs on the clock: lines at round
// times (1, 2 or 5 x 10^k seconds; then 1, 2, 5, 10, 15 and 30 minutes; 1,
// 2, 3, 6 and 12 hours; then days), fixed on the clock so that they move
// with the trace, and their labels.
class TTimeTicks {
public:
    // The smallest round step at least least seconds long.
    static double Step(double least);
    // The times of the lines from from to to (both included): the multiples of step.
    static std::vector<double> Lines(double from, double to, double step);
    // Seconds with as many decimals as the step needs: "12.35 s" at a step of 0.05.
    static std::string ElapsedText(double time, double step);
    // Local clock time of seconds since the Unix epoch, with as many
    // decimals as the step needs (up to milliseconds): "10:31:07.250".
    static std::string WallClockText(double time, double step);
    // Decimals a label needs at step: none from whole seconds up.
    static int Decimals(double step);
};

}  // namespace Kymoline
