#include "TimeMapping.h"

#include "TimeBuckets.h"

#include <algorithm>
#include <cmath>

namespace Kymoline {

namespace {

// A line between two points, one of them perhaps far outside the picture (a
// value before a long silence): an end further than a canvas coordinate
// reaches is moved along the line to where it does.
TSpanTrace::TLine Line(long long x0, double y0, long long x1, double y1)
{
    constexpr long long Far = 1LL << 30;
    const auto at = [&](long long x) { return int(std::lround(y0 + (y1 - y0) * double(x - x0) / double(x1 - x0))); };
    const int from = x0 < -Far ? at(-Far) : int(std::lround(y0)), to = x1 > Far ? at(Far) : int(std::lround(y1));
    return {int(std::max(x0, -Far)), from, int(std::min(x1, Far)), to};
}

}  // namespace

std::pair<long long, long long> TTimeMapping::InView(const TChannelWindow &window)
{
    const TTimeRing &times = window.History->Times(window.Channel);
    if (times.Empty() || window.Width <= 0 || !(window.TimeSpan > 0))
        return {0, 0};
    return TTimeBuckets(window.TimeSpan, int(window.Width)).Values(times, window.End);
}

TTimeMapping::TKey TTimeMapping::KeyOf(const TChannelWindow &window, const TRowScale &scale) const
{
    const TTimeRing &times = window.History->Times(window.Channel);
    const auto [first, last] = InView(window);
    const long long left = times.Empty() ? 0 : TTimeBuckets(window.TimeSpan, int(window.Width)).Left(window.End);
    return {window.History->RowId(window.Channel), scale.Id(), window.Width, left, first, last,
            first > times.Oldest(), last < times.Pushed(), window.TimeSpan, window.GapTime};
}

// A channel that got no value since the last frame, while the picture stays
// on the same columns (a bucket is many frames wide), is drawn again from
// its kept trace.
void TTimeMapping::Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale)
{
    if (traces_.size() <= std::size_t(window.Channel))
        traces_.resize(std::size_t(window.History->ChannelCount()));
    TKept &kept = traces_[std::size_t(window.Channel)];
    const TKey key = KeyOf(window, scale);
    if (kept.Key != key && !(window.Still && kept.Key.SameView(key))) {
        Trace(window, scale, kept.Trace);
        kept.Key = key;
    }
    kept.Trace.Draw(canvas);
}

double TTimeMapping::ValueAt(const TChannelWindow &window, int x) const
{
    const auto [first, last] = InView(window);
    if (first >= last || x < 0 || x >= window.Width)
        return std::nan("");
    const TTimeRing &times = window.History->Times(window.Channel);
    const TTimeBuckets buckets(window.TimeSpan, int(window.Width));
    const long long bucket = buckets.Left(window.End) + x;
    const long long from = std::max(first, times.FirstAtOrAfter(buckets.Edge(bucket), first));
    const long long to = std::min(times.FirstAtOrAfter(buckets.Edge(bucket + 1), from), last);
    return from < to ? window.History->At(window.Channel, to - 1) : std::nan("");
}

TTimeMapping::TColumns &TTimeMapping::ColumnsOf(const TChannelWindow &window)
{
    if (columns_.size() <= std::size_t(window.Channel))
        columns_.resize(std::size_t(window.History->ChannelCount()));
    TColumns &columns = columns_[std::size_t(window.Channel)];
    const double step = window.TimeSpan / double(window.Width);
    const std::size_t places = std::size_t(2 * window.Width + 4);
    if (columns.RowId != window.History->RowId(window.Channel) || columns.Step != step ||
        columns.Entries.size() != places)
        columns = {window.History->RowId(window.Channel), step, std::vector<TEntry>(places)};
    return columns;
}

void TTimeMapping::Trace(const TChannelWindow &window, const TRowScale &scale, TSpanTrace &trace)
{
    trace.Clear({});
    const auto [first, last] = InView(window);
    const TChannelHistory &history = *window.History;
    const int i = window.Channel;
    const TTimeRing &times = history.Times(i);
    if (times.Empty() || window.Width <= 0 || !(window.TimeSpan > 0))
        return;
    const TTimeBuckets buckets(window.TimeSpan, int(window.Width));
    const long long left = buckets.Left(window.End);
    TColumns &columns = ColumnsOf(window);
    const long long places = (long long)(columns.Entries.size());
    const auto near = [&](double earlier, double later) { return window.GapTime <= 0 || later - earlier <= window.GapTime; };

    // The trace so far: the last value drawn, where, and when.
    bool joined = false;
    long long lastX = 0;
    double lastRow = 0, lastTime = 0;
    if (first > times.Oldest()) {  // the value before the left edge leads into the picture
        const double before = history.At(i, first - 1);
        if (!std::isnan(before)) {
            joined = true;
            lastTime = times.At(first - 1);
            lastX = buckets.BucketOf(lastTime) - left;
            lastRow = scale.Row(before);
        }
    }
    long long bucket = first < last ? buckets.BucketOf(times.At(first)) : 0;
    for (long long from = first; from < last;) {
        TEntry &entry = columns.Entries[std::size_t(((bucket % places) + places) % places)];
        TEntry column;
        if (entry.Bucket == bucket && entry.From == from && entry.To <= last) {
            if (entry.ScaleId != scale.Id() && TColumnCache::Holds(entry.Drawn.Column)) {
                entry.Drawn.Rows = TColumnRows(entry.Drawn.Column, scale);
                entry.ScaleId = scale.Id();
            }
            column = entry;
        } else {
            // At least the value found: in the outermost bucket a value may lie past its edge.
            const long long to =
                std::min(std::max(times.FirstAtOrAfter(buckets.Edge(bucket + 1), from), from + 1), last);
            column = {bucket, from, to, 0, times.At(from), times.At(to - 1),
                      TColumnCache::Summarise(history, i, from, to, scale), scale.Id()};
            // Complete once a value after it has come: times never go back.
            if (to < times.Pushed() && times.At(to) >= buckets.Edge(bucket + 1)) {
                column.Next = buckets.BucketOf(times.At(to));
                entry = column;
            } else {
                column.Next = to < last ? buckets.BucketOf(times.At(to)) : 0;
            }
        }
        const long long x = bucket - left;
        const TColumn &values = column.Drawn.Column;
        const TColumnRows &rows = column.Drawn.Rows;
        if (TColumnCache::Holds(values)) {
            int top = rows.Top, bottom = rows.Bottom;
            if (joined && !std::isnan(values.First) && near(lastTime, column.FirstTime)) {
                if (x <= lastX + 1) {
                    top = std::min(top, int(lastRow));
                    bottom = std::max(bottom, int(lastRow));
                } else {
                    trace.Lines.push_back(Line(lastX, lastRow, x, rows.First));
                }
            }
            trace.Runs.push_back({int(x), top, bottom});
            joined = !std::isnan(values.Last);
            lastX = x;
            lastRow = rows.Last;
            lastTime = column.LastTime;
        } else {
            joined = false;  // no value in the column: a gap
        }
        from = column.To;
        bucket = column.Next;
    }
    if (joined && last < times.Pushed()) {  // the value after the right edge (a picture moved back)
        const double after = history.At(i, last);
        if (!std::isnan(after) && near(lastTime, times.At(last)))
            trace.Lines.push_back(Line(lastX, lastRow, buckets.BucketOf(times.At(last)) - left, scale.Row(after)));
    }
}

}  // namespace Kymoline
