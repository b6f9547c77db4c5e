#pragma once

#include <cstdint>

namespace Kymoplot {

// A device's own times on the plot's time axis: as they are (divided by the
// units a second it counts in, which gives the nearest double to what it
// printed: 1130 ms is 1.13 s) while they go on or stand still. A time that goes back (a
// millis() wrap, a reboot) is re-based: it and the times after it are moved
// so that it lies as far after the last one as the lines took to come. A
// line without a time takes the time it came at on the same footing. Nothing
// is dropped for either; both are counted.
class TDeviceClock {
public:
    explicit TDeviceClock(double perSecond = 1) : perSecond_(perSecond) {}

    // The axis time of a line whose time field read `time` (NaN: none),
    // received `received` seconds after the start.
    double Map(double time, double received);
    std::uint64_t Rebased() const { return rebased_; }
    std::uint64_t Missing() const { return missing_; }

private:
    double perSecond_;  // the device's units in a second
    double offset_ = 0;  // added to the device's seconds
    bool started_ = false;
    bool lastMissing_ = false;  // the last line had no time
    double lastAxis_ = 0, lastReceived_ = 0;
    std::uint64_t rebased_ = 0, missing_ = 0;
};

}  // namespace Kymoplot
