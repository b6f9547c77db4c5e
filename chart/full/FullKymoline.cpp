#include "FullKymoline.h"

#include "ChannelPalette.h"
#include <kymoline/private/Numerics.h>

#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using namespace Kymoline;

namespace {

// Every live chart formats the hints of its own area. A chart installs the
// dispatch as the application's hint hook, keeping the hook it replaced (for
// any other control attached to the hook); when the last chart goes, that
// hook comes back, unless the program has installed another one since.
struct TChartHints {
    std::vector<TFullKymoline *> Charts;
    TShowHintEvent Previous;
};

TChartHints &ChartHints()
{
    static TChartHints hints;
    return hints;
}

void DispatchHint(QString &hintStr, bool &canShow, THintInfo &hintInfo)
{
    const TChartHints &hints = ChartHints();
    for (TFullKymoline *chart : hints.Charts)
        if (hintInfo.HintControl == chart) {
            chart->ShowValueHint(hintStr, canShow, hintInfo);
            return;
        }
    if (hints.Previous)
        hints.Previous(hintStr, canShow, hintInfo);
}

bool DispatchInstalled()
{
    const auto *installed = THintHook::Instance().OnShowHint.target<decltype(&DispatchHint)>();
    return installed && *installed == &DispatchHint;
}

}  // namespace

TFullKymoline::TFullKymoline(QWidget *owner) : TCustomKymoline(owner)
{
    setOpaque(true);
    TChartHints &hints = ChartHints();
    if (!DispatchInstalled()) {
        hints.Previous = std::move(THintHook::Instance().OnShowHint);
        THintHook::Instance().OnShowHint = DispatchHint;
    }
    hints.Charts.push_back(this);
    THintHook::Instance().Attach(this);
    setShowHint(true);
    setMouseTracking(true);
    FinishConstruction();
}

TFullKymoline::~TFullKymoline()
{
    TChartHints &hints = ChartHints();
    std::erase(hints.Charts, this);
    if (!hints.Charts.empty())
        return;
    TShowHintEvent previous = std::exchange(hints.Previous, nullptr);
    if (DispatchInstalled())
        THintHook::Instance().OnShowHint = std::move(previous);
}

void TFullKymoline::GridPropertyWritten(bool changed)
{
    if (changed)
        Invalidate();
}

// The menu's toggle composes the new picture and also asks for a repaint, so
// a chart that receives no points still shows what its menu says.
void TFullKymoline::ChannelToggled()
{
    DrawTraces();
    Invalidate();
}

TColor TFullKymoline::ChannelColor(int index) const
{
    const TColor palette = PaletteColor(index);
    return OnColorQuery ? OnColorQuery(const_cast<TFullKymoline *>(this), index, palette) : palette;
}

void TFullKymoline::Paint()
{
    // The picture on the device pixels of the surface it is copied to.
    buffer_.SetSize(width(), height(), Canvas().Scale(), Canvas().Grid());
    DrawTraces();
    Canvas().Draw(0, 0, buffer_.Image());
}

long double TFullKymoline::TickSpacing() const
{
    return static_cast<double>(static_cast<long double>(width()) / HTickCount());  // held as a double
}

// x = Trunc(j t) for j = 0 .. HTickCount: the tick lines, and the columns at
// which the traces join their values (the newest at j = HTickCount). Kept
// while width and tick count stay: an extended-precision truncation costs
// more than the rest of a column.
std::span<const int> TFullKymoline::TickColumns() const
{
    const int ticks = HTickCount();
    if (tickColumns_.Width == width() && tickColumns_.Ticks == ticks)
        return tickColumns_.X;
    tickColumns_ = {width(), ticks, {}};
    if (ticks > 0) {
        const long double t = TickSpacing();
        for (int j = 0; j <= ticks; ++j)
            tickColumns_.X.push_back(TruncToInt(j * t));
    }
    return tickColumns_.X;
}

// The column of the value k back from the newest, for each k a trace joins:
// the newest HTickCount values, but never past slot 1.
std::span<const int> TFullKymoline::TraceColumns(std::array<int, TTickRows::MostSamples> &columns) const
{
    const int ticks = HTickCount();
    const std::span<const int> x = TickColumns();
    const int segments = std::min(ticks - 1, History().Length() - 1);
    for (int k = 0; k <= segments; ++k)
        columns[std::size_t(k)] = x[std::size_t(ticks - k)];
    return std::span<const int>(columns).first(std::size_t(segments + 1));
}

// Rows Trunc(i s) for i = 0 .. HGridCount - 1, from the top row to (about)
// the bottom row, where a single line needs no spacing and lies on the top row.
template <class Row> void TFullKymoline::ForEachGridRow(Row &&row) const
{
    const int lines = HGridCount();
    const long double s =
        lines > 1 ? static_cast<double>(static_cast<long double>(height() - 1) / (lines - 1)) : 0.0;
    for (int i = 0; i < lines; ++i)
        row(TruncToInt(i * s));
}

std::vector<int> TFullKymoline::HGridRows() const
{
    std::vector<int> rows;
    ForEachGridRow([&](int y) { rows.push_back(y); });
    return rows;
}

// The tick lines inside the picture (the last lies on the right edge, past it).
std::vector<int> TFullKymoline::TickLines() const
{
    std::vector<int> lines;
    for (const int x : TickColumns())
        if (x < width())
            lines.push_back(x);
    return lines;
}

// The background comes ruled with vertical lines at columns (the HTickCount
// + 1 tick lines from the right edge to x = 0, or the time grid's); then the
// HGridCount grid lines.
void TFullKymoline::DrawGrid(std::span<const int> columns)
{
    TCanvas &canvas = buffer_.Canvas();
    canvas.Brush.Color = ColorBackground();
    canvas.Pen = {ColorGrid(), 1};
    canvas.FillRuled(QRect(0, 0, width(), height()), columns);
    ForEachGridRow([&](int y) {
        canvas.MoveTo(0, y);
        canvas.LineTo(width(), y);
    });
}

void TFullKymoline::DrawTraces()
{
    if (DrawsLayered()) {
        DrawLayeredTraces();
        return;
    }
    layers_.Invalidate();
    if (XAxis() == TXAxis::Time) {
        DrawGrid(TimeGridColumns());
        DrawTimeTraces(buffer_.Canvas(), *RowScale());
        return;
    }
    DrawGrid(TickColumns());
    if (Span() > 0) {
        DrawSpanTraces(buffer_.Canvas(), *RowScale());
        DrawScrollPosition(buffer_.Canvas());
        return;
    }
    if (HTickCount() == 0)
        return;
    std::array<int, TTickRows::MostSamples> columns;
    DrawChannelTraces(buffer_.Canvas(), TraceColumns(columns), *RowScale());
    DrawScrollPosition(buffer_.Canvas());
}

// A live tick grid with its ticks at least a pixel apart, on one device pixel
// per logical one: each trace then covers one run of rows per column, and
// the picture can be kept from frame to frame.
// The picture must also be of the chart's size: a channel toggled after a
// resize draws before the next paint has sized it.
bool TFullKymoline::DrawsLayered()
{
    if (XAxis() != TXAxis::Samples || Span() != 0 || Paused() || HTickCount() == 0 || width() < HTickCount() || height() > INT16_MAX ||
        buffer_.Width() != width() || buffer_.Height() != height())
        return false;
    const TCanvas::TPixels pixels = buffer_.Canvas().DirectPixels();
    return pixels.Origin && pixels.Clip.Left == 0 && pixels.Clip.Top == 0 && pixels.Clip.Right == width() - 1 &&
           pixels.Clip.Bottom == height() - 1;
}

// The picture as DrawTraces draws it on the tick grid, writing only the
// traces of the channels whose look changed (on a busy chart, the one that got
// a value), or all of it when anything else changed.
void TFullKymoline::DrawLayeredTraces()
{
    TCanvas &canvas = buffer_.Canvas();
    const std::shared_ptr<const TRowScale> scale = RowScale();
    const TTraceLayers::TSetting setting{width(),
                                         height(),
                                         History().ChannelCount(),
                                         scale->Id(),
                                         ColorToRgb(ColorBackground()),
                                         ColorToRgb(ColorGrid()),
                                         HGridCount(),
                                         HTickCount()};
    if (!layers_.Holds(setting, buffer_.Image().cacheKey())) {
        DrawGrid(TickColumns());
        std::vector<QRgb> background(std::size_t(width()), setting.Background);
        for (const int x : TickColumns())
            if (x >= 0 && x < width())
                background[std::size_t(x)] = setting.Grid;
        std::vector<std::uint8_t> gridRows(std::size_t(height()), 0);
        ForEachGridRow([&](int y) {
            if (y >= 0 && y < height())
                gridRows[std::size_t(y)] = 1;
        });
        layers_.Reset(setting, std::move(background), std::move(gridRows));
    }
    std::array<int, TTickRows::MostSamples> columns;  // a copy: a colour handler may change the ticks
    const std::span<const int> traceColumns = TraceColumns(columns);

    const std::uint64_t generation = layers_.Generation();
    TTickRows scratch;
    for (int i = 0; i < setting.Channels; ++i) {
        TTraceLayers::TLook look;
        if (ChannelDrawn(i)) {
            look.Color = ColorToRgb(ChannelColor(i));
            if (layers_.Generation() != generation)
                return;  // the colour handler had the picture made anew: it is whole
            look.Drawn = i < History().ChannelCount() && ChannelDrawn(i);
        }
        const TTickRows *rows = look.Drawn ? &TickRows(i, int(traceColumns.size()), *scale, scratch) : nullptr;
        if (rows)
            look.Key = rows->Key;
        if (layers_.Shows(i, look))
            continue;
        layers_.BeginTrace();
        if (rows)
            rows->Trace(
                traceColumns,
                [&](std::span<const QPoint> line) {
                    for (std::size_t k = 1; k < line.size(); ++k)
                        layers_.AddLine(line[k - 1], line[k]);
                },
                [&](QPoint dot) { layers_.AddLine(dot, dot + QPoint(1, 0)); });
        layers_.Show(i, look, canvas.DirectPixels());  // fetched again: a handler may have shared the picture
    }
    layers_.Seal(buffer_.Image().cacheKey());
}

// Max maps to row 0, Min to the bottom row; there is no clipping.
std::shared_ptr<const TRowScale> TFullKymoline::RowScale() const
{
    return ScaleRows(height() - 1, 0);
}

int TFullKymoline::ValueToY(int value) const
{
    return RowScale()->Row(value);
}

// Row 0 gives Max, the bottom row Min; a chart one row high gives Max.
int TFullKymoline::YToValue(int y) const
{
    const int h = height() - 1;
    if (h == 0)
        return Max();
    const long double a = static_cast<long double>(y) / h;
    const long double b = a * (static_cast<long long>(Max()) - Min());
    const long double c = b + Min();
    return TruncToInt(static_cast<long double>(static_cast<long long>(Max()) + Min()) - TruncToInt(c));
}

void TFullKymoline::mouseMoveEvent(QMouseEvent *event)
{
    if (ShowHint() && AppendValueToHint()) {
        hintValue_ = YToValue(static_cast<qint16>(static_cast<int>(event->position().y())));
        hintX_ = static_cast<int>(event->position().x());
    }
}

void TFullKymoline::ShowValueHint(QString &HintStr, bool &CanShow, THintInfo &HintInfo)
{
    HintInfo.ReshowTimeout = 10;
    if (AppendValueToHint()) {
        const QString value = ShowsRealValues() ? ValuesAt(hintX_) : QString::number(hintValue_);
        if (HintStr.isEmpty())
            HintStr = QStringLiteral("Value=") + value;
        else
            HintStr = Hint() + QStringLiteral("(Value=") + value + QLatin1Char(')');
    }
    CanShow = true;
}
