#include "DirectKymoline.h"

#include <algorithm>
#include <array>

using namespace Kymoline;

TDirectKymoline::TDirectKymoline(QWidget *owner) : TCustomKymoline(owner)
{
    FinishConstruction();
}

// Drawing straight onto the screen means the picture changes now, whether or
// not the value did; Qt paints only in paint events, so this is a synchronous
// repaint that leaves out the traces.
void TDirectKymoline::GridPropertyWritten(bool)
{
    gridOnly_ = true;
    Refresh();
    gridOnly_ = false;
}

void TDirectKymoline::Paint()
{
    if (gridOnly_)
        DrawGrid();
    else
        DrawTraces();
}

// The background comes ruled with the HTickCount tick lines, the last at
// x = 0 and none on the right edge (on the clock, the time grid's lines);
// then HGridCount - 1 inner lines at whole-pixel spacing.
void TDirectKymoline::DrawGrid()
{
    TCanvas &canvas = Canvas();
    canvas.Brush.Color = ColorBackground();
    canvas.Pen = {ColorGrid(), 1};
    std::array<int, 256> ticks;  // one per possible HTickCount
    for (int j = 0; j < HTickCount(); ++j)
        ticks[j] = j * TickSpacing();
    const std::span<const int> lines =
        XAxis() == TXAxis::Time ? TimeGridColumns() : std::span<const int>(ticks).first(HTickCount());
    canvas.FillRuled(QRect(0, 0, width(), height()), lines);

    for (const int y : HGridRows()) {
        canvas.MoveTo(0, y);
        canvas.LineTo(width(), y);
    }
}

std::vector<int> TDirectKymoline::HGridRows() const
{
    std::vector<int> rows;
    if (HGridCount() > 0)
        for (int b = 1; b < HGridCount(); ++b)
            rows.push_back(b * (height() / HGridCount()));
    return rows;
}

std::vector<int> TDirectKymoline::TickLines() const
{
    std::vector<int> lines;
    for (int j = 0; j < HTickCount(); ++j)
        lines.push_back(j * TickSpacing());
    return lines;
}

void TDirectKymoline::DrawTraces()
{
    DrawGrid();
    if (XAxis() == TXAxis::Time) {
        DrawTimeTraces(Canvas(), *RowScale());
        return;
    }
    if (Span() > 0) {
        DrawSpanTraces(Canvas(), *RowScale());
        DrawScrollPosition(Canvas());
        return;
    }
    const int ticks = HTickCount();
    if (ticks == 0)
        return;
    const int ts = TickSpacing();
    // A trace joins the newest HTickCount + 1 values, but never reaches past slot 1.
    const int segments = std::min(ticks, History().Length() - 1);
    std::array<int, 256> columns;  // one per possible HTickCount + 1
    for (int k = 0; k <= segments; ++k)
        columns[k] = (ticks - k) * ts;
    DrawChannelTraces(Canvas(), std::span(columns).first(segments + 1), *RowScale());
    DrawScrollPosition(Canvas());
}

// Max maps to row 1, Min to the bottom row.
std::shared_ptr<const TRowScale> TDirectKymoline::RowScale() const
{
    return ScaleRows(height() - 2, 1);
}

int TDirectKymoline::ValueToY(int value) const
{
    return RowScale()->Row(value);
}
