#pragma once

#include <kymoline/private/ColumnCache.h>
#include <kymoline/private/ColumnMapping.h>
#include <kymoline/private/TraceCache.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kymoline {

// The clock's columns: TimeSpan seconds across the width, the right edge at
// End, each pixel column a bucket of time fixed on the clock (see
// TTimeBuckets), drawn from the greatest to the least of its values so that
// a spike among a million stays in sight. Two values in columns apart are
// joined by a line, across the edges of the picture too, unless a NaN lies
// between them or they lie more than GapTime apart; nothing is drawn after a
// channel's newest value. A column whose values can no longer change (a
// later value has come) is kept from frame to frame: a frame works out the
// columns of what came since the last one. Paused (Still), a trace stands
// as last drawn while its view stays, so that values the history drops
// meanwhile stay in the picture, as they do in samples.
class TTimeMapping : public TColumnMapping {
public:
    void Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale) override;
    // The newest value in column x; NaN where the column holds none.
    double ValueAt(const TChannelWindow &window, int x) const override;
    // The values of the window's channel in view, from first to last - 1.
    static std::pair<long long, long long> InView(const TChannelWindow &window);
    // What Draw draws of the window's channel.
    void Trace(const TChannelWindow &window, const TRowScale &scale, TSpanTrace &trace);

private:
    struct TEntry {
        long long Bucket = LLONG_MIN;  // none
        long long From = 0, To = 0;    // its values
        long long Next = 0;            // the bucket of value To
        double FirstTime = 0, LastTime = 0;
        TDrawnColumn Drawn;
        std::uint64_t ScaleId = 0;
    };
    struct TColumns {
        std::uint64_t RowId = 0;
        double Step = 0;
        std::vector<TEntry> Entries;  // bucket b in place b modulo their count
    };
    TColumns &ColumnsOf(const TChannelWindow &window);
    // What a trace was worked out from: the values it shows (stored values
    // never change while the row holds them), the ones just outside, the
    // columns and the scale.
    struct TKey {
        std::uint64_t RowId = 0, ScaleId = 0;
        long long Width = 0, Left = 0, First = 0, Last = 0;
        bool Before = false, After = false;
        double TimeSpan = 0, GapTime = 0;
        bool operator==(const TKey &) const = default;
        // The same columns, channel and scale, whatever values they hold.
        bool SameView(const TKey &other) const
        {
            return RowId == other.RowId && ScaleId == other.ScaleId && Width == other.Width && Left == other.Left &&
                   TimeSpan == other.TimeSpan && GapTime == other.GapTime;
        }
    };
    TKey KeyOf(const TChannelWindow &window, const TRowScale &scale) const;
    struct TKept {
        TKey Key;
        TSpanTrace Trace;
    };

    std::vector<TColumns> columns_;  // per channel
    std::vector<TKept> traces_;      // per channel: its trace as last drawn
};

}  // namespace Kymoline
