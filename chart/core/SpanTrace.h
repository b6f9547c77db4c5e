#pragma once

#include <kymoline/Canvas.h>

#include <cstdint>
#include <vector>

namespace Kymoline {

// A channel's trace at a wide Span as drawn: its column runs and the lines
// joining columns further apart than one pixel, kept with what they were
// worked out from. A channel that got no value since the last frame (on a
// busy chart, all but one or two) is drawn again from them, without going
// through its hundreds of columns.
struct TSpanTrace {
    struct TKey {
        std::uint64_t RowId = 0;    // 0: nothing worked out yet (rows count from 1)
        std::uint64_t ScaleId = 0;
        long long Width = 0, Samples = 0, Newest = 0, Oldest = 0;
        bool operator==(const TKey &) const = default;
    };
    struct TLine {
        int X0, Y0, X1, Y1;
    };

    TKey Key;
    std::vector<TCanvas::TColumnRun> Runs;
    std::vector<TLine> Lines;

    void Clear(const TKey &key)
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
