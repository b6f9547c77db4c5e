#pragma once

#include <chrono>

namespace Kymoline {

// A chart's clock: seconds since it was started, on the monotonic clock, so
// that a time it stamps never goes back whatever the wall clock does. Copies
// read the same clock: a feed stamps values with its chart's.
class TKymolineClock {
public:
    double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count(); }

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace Kymoline
