/*
 * Turns a stretch of one channel's chart into a count, extremes, mean and deviation. InView works
 * out the stretch in sight, by time or by samples; Between turns times into value indexes; both
 * end in Of, which clips the indexes to what the history holds and reads its summaries. Where
 * there is no finite value to report, Count stays 0 and the other four stay NaN.
 */
#include "ChannelStatistics.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Kymoplot {

TChannelStatistics TChannelStatistics::Of(const TKymoline &chart, int slot, long long from, long long to)
{
    TChannelStatistics statistics;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    statistics.Least = statistics.Greatest = statistics.Mean = statistics.Deviation = none;
    if (slot < 0 || slot > chart.LastChannel())
        return statistics;
    const Kymoline::TChannelHistory &history = chart.History();
    // Indexes run from the first value ever pushed. With Pushed 1000 and Received 400, a request
    // for 0 to 2000 becomes 600 to 1000, the end excluded.
    from = std::max(from, history.Pushed(slot) - history.Received(slot));
    to = std::min(to, history.Pushed(slot));
    if (from >= to)
        return statistics;
    // The summary is made the first time it is asked: no memory for it, no statistics.
    Kymoline::TMoments moments;
    try {
        moments = history.MomentsOf(slot, from, to);
    } catch (const std::bad_alloc &) {
        return statistics;
    }
    if (moments.Count == 0)
        return statistics;
    const Kymoline::TExtent extent = history.ExtentOf(slot, from, to);
    statistics.Count = moments.Count;
    statistics.Least = extent.Least;
    statistics.Greatest = extent.Greatest;
    statistics.Mean = moments.Mean;
    statistics.Deviation = moments.Deviation();
    return statistics;
}

TChannelStatistics TChannelStatistics::Between(const TKymoline &chart, int slot, double from, double to)
{
    if (slot < 0 || slot > chart.LastChannel())
        return Of(chart, slot, 0, 0);
    const Kymoline::TTimeRing &times = chart.History().Times(slot);
    // The end index is exclusive, so it is looked up one double above to: a value timed exactly at
    // to still counts.
    return Of(chart, slot, times.FirstAtOrAfter(from), times.FirstAtOrAfter(std::nextafter(to, HUGE_VAL)));
}

TChannelStatistics TChannelStatistics::InView(const TKymoline &chart, int slot)
{
    if (chart.XAxis() == TKymoline::TXAxis::Time) {
        const double end = chart.ViewEnd();
        return Between(chart, slot, end - chart.TimeSpan(), end);
    }
    if (slot < 0 || slot > chart.LastChannel())
        return Of(chart, slot, 0, 0);
    const long long newest = chart.History().Pushed(slot) - chart.ScrollBack();
    // With 500 pushed, ScrollBack 100 and Span 200, the stretch is 200 to 400.
    const long long across = chart.Span() > 0 ? chart.Span() : std::max(1, int(chart.HTickCount()));
    return Of(chart, slot, newest - across, newest);
}

}  // namespace Kymoplot
