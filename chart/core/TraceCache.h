#pragma once

#include <kymoline/Canvas.h>

#include <QPoint>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

namespace Kymoline {

// What a channel's trace was worked out from: its row (the history's
// identity of it), the scale, and the window of samples on the width.
struct TTraceKey {
    std::uint64_t RowId = 0;  // 0: nothing worked out yet (rows count from 1)
    std::uint64_t ScaleId = 0;
    long long Width = 0, Samples = 0, Newest = 0, Oldest = 0;
    bool operator==(const TTraceKey &) const = default;
};

// The rows of a channel's newest values on a tick grid (Gap for no value),
// kept while its key stays: a busy chart repaints for every point, and all
// channels but the one that got it show the same values as before.
struct TTickRows {
    static constexpr int Gap = INT_MIN;
    static constexpr int MostSamples = 256;  // one per possible HTickCount
    TTraceKey Key;
    std::vector<int> Rows;  // one per sample of the window, newest first

    // The trace as it is drawn, the value k back at columns[k]: each run of
    // values between gaps is a polyline, and a value alone is a dot.
    template <class Polyline, class Dot> void Trace(std::span<const int> columns, Polyline &&polyline, Dot &&dot) const
    {
        std::array<QPoint, MostSamples> points;
        const std::size_t count = std::min(Rows.size(), columns.size());
        for (std::size_t k = 0; k < count;) {
            if (Rows[k] == Gap) {
                ++k;
                continue;
            }
            std::size_t end = k;
            for (; end < count && Rows[end] != Gap; ++end)
                points[end] = QPoint(columns[end], Rows[end]);
            if (end - k == 1)
                dot(points[k]);
            else
                polyline(std::span<const QPoint>(points).subspan(k, end - k));
            k = end;
        }
    }
};

// A channel's trace at a wide Span as drawn: its column runs and the lines
// joining columns further apart than one pixel, kept with what they were
// worked out from. A channel that got no value since the last frame (on a
// busy chart, all but one or two) is drawn again from them, without going
// through its hundreds of columns.
struct TSpanTrace {
    struct TLine {
        int X0, Y0, X1, Y1;
    };

    TTraceKey Key;
    std::vector<TCanvas::TColumnRun> Runs;
    std::vector<TLine> Lines;

    void Clear(const TTraceKey &key)
    {
        Key = key;
        Runs.clear();
        Lines.clear();
    }
    // In the pen: the lines, then the runs over them (one colour, so the
    // order changes nothing but is kept the same every time).
    void Draw(TCanvas &canvas) const
    {
        for (const TLine &line : Lines) {
            canvas.MoveTo(line.X0, line.Y0);
            canvas.LineTo(line.X1, line.Y1);
        }
        canvas.ColumnRuns(Runs);
    }
};

}  // namespace Kymoline
