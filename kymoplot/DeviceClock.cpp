#include "DeviceClock.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kymoplot {

double TDeviceClock::Map(double time, double received)
{
    const double since = started_ ? std::max(0.0, received - lastReceived_) : 0.0;
    double axis = 0;
    const bool afterMissing = std::exchange(lastMissing_, !std::isfinite(time));
    if (!std::isfinite(time)) {
        ++missing_;
        axis = started_ ? lastAxis_ + since : received;
    } else {
        const double seconds = time / perSecond_;
        if (started_ && seconds + offset_ < lastAxis_ && !afterMissing) {
            ++rebased_;
            offset_ = lastAxis_ + since - seconds;
        }
        // Just after a line without a time, the device's time may lie a little
        // before the time that line took: it waits for it.
        axis = started_ ? std::max(seconds + offset_, lastAxis_) : seconds;
    }
    started_ = true;
    lastAxis_ = axis;
    lastReceived_ = received;
    return axis;
}

}  // namespace Kymoplot
