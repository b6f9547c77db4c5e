/*
 * Draws a channel's window by squeezing its samples into columns, and reads back the value under a
 * column. Draw describes the picture by a key and calls Trace only when the key differs from that
 * of the channel's kept trace; then the kept runs and lines are drawn. Trace walks the buckets
 * from oldest to newest, getting each one's values and rows through the channel's column cache,
 * and carries the last column and row along to join neighbours.
 */
#include "SpanMapping.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace Kymoline {

namespace {

long long FloorDiv(long long a, long long b)
{
    // Division truncates toward zero, so a quotient of mixed signs with a remainder is lowered by
    // one: -5 / 4 gives -2, not -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

void TSpanMapping::Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale)
{
    const long long w = window.Width, n = window.Samples;
    if (w <= 0 || n <= 0)
        return;
    const std::size_t channels = std::size_t(window.History->ChannelCount());
    if (traces_.size() < channels)
        traces_.resize(channels);
    const int i = window.Channel;
    const long long newest = window.History->Pushed(i) - 1 - window.Scroll;
    const long long held = window.Drawn - window.Scroll;  // back from the newest
    // Samples are numbered by when they were pushed. With 1000 pushed, Scroll 100, Samples 500 and
    // Drawn 300, the newest is 899 and the oldest is 700, the later of 400 (the window's left end)
    // and 700 (the first one held).
    const TTraceKey key{window.History->RowId(i), scale.Id(), w, n, newest, std::max(newest - n + 1, newest - held + 1)};
    TSpanTrace &trace = traces_[std::size_t(i)];
    if (trace.Key != key)
        Trace(window, key, scale, trace);
    trace.Draw(canvas);
}

// Sample j of n at column x = j (w - 1) / (n - 1): the nearest j for a column.
double TSpanMapping::ValueAt(const TChannelWindow &window, int x) const
{
    const long long n = window.Samples, w = window.Width;
    if (n <= 0 || w <= 0)
        return std::nan("");
    // With 1001 samples on 101 columns, x = 50 gives j = 500, which lies 500 samples back before
    // the scroll is added. A single column reads the newest sample.
    const long long j = n > 1 && w > 1 ? std::llround(double(x) * double(n - 1) / double(w - 1)) : n - 1;
    const long long back = n - 1 - std::clamp(j, 0LL, n - 1) + window.Scroll;
    return back < window.Drawn ? window.History->Back(window.Channel, int(back)) : std::nan("");
}

void TSpanMapping::Trace(const TChannelWindow &window, const TTraceKey &key, const TRowScale &scale, TSpanTrace &trace)
{
    const TChannelHistory &history = *window.History;
    const int i = window.Channel;
    const long long w = key.Width, n = key.Samples, newest = key.Newest, oldest = key.Oldest;
    // With 1000 samples on 101 columns a bucket holds 10. Rounding up keeps the ends of successive
    // whole buckets at least one column apart.
    const long long size = n <= w || w == 1 ? (w == 1 ? n : 1) : (n - 1 + (w - 2)) / (w - 1);  // ceil
    const int places = int(std::min<long long>(n, 2 * w + 4));
    if (columnCaches_.size() <= std::size_t(i))
        columnCaches_.resize(std::size_t(history.ChannelCount()));
    TColumnCache &cache = columnCaches_[std::size_t(i)];
    trace.Clear(key);
    trace.Runs.reserve(std::size_t(std::min(n, w) + 2));
    bool joined = false;
    long long lastX = 0;
    int lastRow = 0;
    const auto columnOf = [&](long long sample) { return n > 1 ? (w - 1) - (newest - sample) * (w - 1) / (n - 1) : w - 1; };
    const long long firstBucket = FloorDiv(oldest, size);
    // The bucket number modulo places, made non-negative, so a bucket keeps its place while the
    // window moves on with the same width and samples.
    int place = int(((firstBucket % places) + places) % places);
    // (newest - the bucket's newest sample) (w - 1) / (n - 1), stepped
    // from bucket to bucket as a quotient and a remainder: no division
    // per column.
    const long long divisor = std::max(1LL, n - 1), fall = size * (w - 1);
    // In that example each bucket moves the quotient down by 1 and the remainder by 1 of 999.
    const long long fallQuotient = fall / divisor, fallRemainder = fall % divisor;
    const long long behind = (newest - (firstBucket * size + size - 1)) * (w - 1);
    long long quotient = behind / divisor, remainder = behind % divisor;
    for (long long bucket = firstBucket; bucket * size <= newest; ++bucket, place = place + 1 == places ? 0 : place + 1) {
        const long long from = std::max(bucket * size, oldest), to = std::min(bucket * size + size, newest + 1);
        const auto [column, rows] = cache.Get(history, i, bucket, place, size, from, to, places, scale);
        // A bucket that ends at the newest sample may be only partly filled, so its column comes
        // from that sample and not from the stepped quotient, which assumes a full bucket.
        const long long x = n <= 1 || to == newest + 1 ? columnOf(to - 1) : (w - 1) - quotient;
        Q_ASSERT(x == columnOf(to - 1));
        quotient -= fallQuotient;
        remainder -= fallRemainder;
        // One borrow is enough, as fallRemainder is less than divisor.
        if (remainder < 0) {
            remainder += divisor;
            --quotient;
        }
        if (!TColumnCache::Holds(column)) {
            joined = false;  // no value in the column: a gap
            continue;
        }
        int top = rows.Top, bottom = rows.Bottom;
        if (bucket * size <= oldest && !std::isnan(column.First) && columnOf(from) < x) {
            // The oldest bucket also covers the column of its oldest sample (the left edge).
            joined = true;
            lastX = columnOf(from);
            lastRow = rows.First;
            trace.Runs.push_back({int(lastX), lastRow, lastRow});
        }
        if (joined && !std::isnan(column.First)) {
            // After row 40, a neighbouring column covering rows 50 to 60 is drawn from 40 to 60,
            // so no hole shows between them.
            if (x <= lastX + 1) {
                top = std::min(top, lastRow);
                bottom = std::max(bottom, lastRow);
            } else {
                trace.Lines.push_back({int(lastX), lastRow, int(x), rows.First});
            }
        }
        trace.Runs.push_back({int(x), top, bottom});
        // A column ending in NaN is drawn, but the next one isn't tied to it.
        joined = !std::isnan(column.Last);
        lastX = x;
        lastRow = rows.Last;
    }
}

}  // namespace Kymoline
