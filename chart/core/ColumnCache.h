#pragma once

#include <kymoline/ChannelHistory.h>
#include <kymoline/private/RowScale.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Kymoline {

// What a pixel column of a wide Span shows of a channel: the extent of its
// samples, and the first and the last of them (NaN for no value). High and
// Low bound what is drawn: the extent, widened to an infinity at either end
// (which a clamping scale draws on its edge); High < Low when the column
// holds no value at all.
struct TColumn {
    TExtent Extent;
    double First = 0, Last = 0;
    double High = 0, Low = 0;
};

// A column's rows on a scale: those of the extent's top and bottom, and
// those of its first and last values (the extent's where they are NaN).
struct TColumnRows {
    int Top = 0, Bottom = 0, First = 0, Last = 0;

    TColumnRows() = default;
    TColumnRows(const TColumn &column, const TRowScale &scale)
        : Top(scale.Row(column.High)), Bottom(scale.Row(column.Low)),
          First(std::isnan(column.First) ? Top : scale.Row(column.First)),
          Last(std::isnan(column.Last) ? Bottom : scale.Row(column.Last))
    {
    }
};

// A column and, when it holds a value, its rows.
struct TDrawnColumn {
    TColumn Column;
    TColumnRows Rows;
};

// Columns cut from a channel's row at fixed sample numbers (bucket b holds
// values b * size to b * size + size - 1), so that a bucket once complete
// never changes while the row holds it: a frame works out the columns of
// the values that came since the last one, and looks the others up, rows
// too while the scale stays. Kept per channel; a row made again or another
// bucket size starts it afresh.
class TColumnCache {
public:
    // Bucket `bucket` of the given size, of the values from index from to
    // to - 1 (the part of the bucket the row still holds and the window
    // shows), kept in place `place` of `places` (bucket modulo places).
    TDrawnColumn Get(const TChannelHistory &history, int channel, long long bucket, int place, long long size,
                     long long from, long long to, int places, const TRowScale &scale)
    {
        if (rowId_ != history.RowId(channel) || size_ != size || int(entries_.size()) != places) {
            rowId_ = history.RowId(channel);
            size_ = size;
            entries_.assign(std::size_t(places), TEntry{});
        }
        const bool complete = from == bucket * size && to == bucket * size + size;
        TEntry &entry = entries_[std::size_t(place)];
        if (complete && entry.Bucket == bucket) {
            if (entry.ScaleId != scale.Id() && Holds(entry.Drawn.Column)) {
                entry.Drawn.Rows = TColumnRows(entry.Drawn.Column, scale);
                entry.ScaleId = scale.Id();
            }
            return entry.Drawn;
        }
        const TDrawnColumn drawn = Summarise(history, channel, from, to, scale);
        if (complete)
            entry = {bucket, drawn, scale.Id()};
        return drawn;
    }

    // The column of the values from index from to to - 1 (to > from) and,
    // when it holds a value, its rows on the scale.
    static TDrawnColumn Summarise(const TChannelHistory &history, int channel, long long from, long long to,
                                  const TRowScale &scale)
    {
        TColumn column;
        column.First = history.At(channel, from);
        column.Last = history.At(channel, to - 1);
        if (to - from > 2)
            column.Extent = history.ExtentOf(channel, from, to);
        column.Extent.Add(column.First);
        column.Extent.Add(column.Last);
        column.High = column.Extent.Greatest;
        column.Low = column.Extent.Least;
        for (const double v : {column.First, column.Last})
            if (v - v != 0 && !std::isnan(v)) {  // an infinity
                column.High = std::max(column.High, v);
                column.Low = std::min(column.Low, v);
            }
        return {column, Holds(column) ? TColumnRows(column, scale) : TColumnRows()};
    }
    // Whether a column holds any value to draw.
    static bool Holds(const TColumn &column) { return column.High >= column.Low; }

private:
    struct TEntry {
        long long Bucket = LLONG_MIN;  // none: every bucket number (the zeros before 0 too) is another
        TDrawnColumn Drawn;
        std::uint64_t ScaleId = 0;     // the scale Drawn.Rows lie on
    };
    std::uint64_t rowId_ = 0;
    long long size_ = 0;
    std::vector<TEntry> entries_;
};

}  // namespace Kymoline
