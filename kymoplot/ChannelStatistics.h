#pragma once

#include <uKymoline.h>

namespace Kymoplot {

// The least, greatest, mean and standard deviation (of the population) of a
// channel's finite values over a stretch of its chart, from the history's
// block summaries: a million values cost about as much as a hundred.
struct TChannelStatistics {
    long long Count = 0;  // finite values
    double Least = 0, Greatest = 0, Mean = 0, Deviation = 0;  // NaN when Count is 0

    // The values slot of chart has in view: on the clock those whose time
    // lies within the picture's span (ViewEnd - TimeSpan to ViewEnd); in
    // samples the Span (or tick grid) newest before ScrollBack.
    static TChannelStatistics InView(const TKymoline &chart, int slot);
    // On the clock, the values whose time lies from from to to.
    static TChannelStatistics Between(const TKymoline &chart, int slot, double from, double to);
    // Values index from to index to - 1 of the slot's history (none, NaN,
    // when the memory cannot hold the summary).
    static TChannelStatistics Of(const TKymoline &chart, int slot, long long from, long long to);
};

}  // namespace Kymoplot
