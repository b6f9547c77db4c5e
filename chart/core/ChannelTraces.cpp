#include "CustomKymoline.h"

#include <cmath>

namespace Kymoline {

TChannelWindow TCustomKymoline::ChannelWindow(int index) const
{
    return {&history_,     index,   view_.ChannelScroll(index), view_.DrawnSamples(index),
            view_.Frozen() ? &view_.Shown(index) : nullptr,      width(), WindowSamples(),
            HTickCount()};
}

const TColumnMapping &TCustomKymoline::Mapping() const
{
    return span_ > 0 ? static_cast<const TColumnMapping &>(spanMapping_) : tickMapping_;
}

// The colour comes first: a program's colour handler may change anything
// (the history length, the channels, the pause), so what a trace reads is
// worked out after it.
void TCustomKymoline::DrawTraces(TCanvas &canvas, TColumnMapping &mapping, const TRowScale &scale) const
{
    for (int i = 0; i < history_.ChannelCount(); ++i) {
        if (!ChannelDrawn(i))
            continue;
        const TColor color = ChannelColor(i);
        if (i >= history_.ChannelCount() || !ChannelDrawn(i))
            continue;
        canvas.Pen = {color, 1};
        mapping.Draw(canvas, ChannelWindow(i), scale);
    }
}

void TCustomKymoline::DrawChannelTraces(TCanvas &canvas, std::span<const int> columns, const TRowScale &scale) const
{
    tickMapping_.SetColumns(columns);
    DrawTraces(canvas, tickMapping_, scale);
}

const TTickRows &TCustomKymoline::TickRows(int i, int samples, const TRowScale &scale, TTickRows &scratch) const
{
    return tickMapping_.Rows(ChannelWindow(i), samples, scale, scratch);
}

void TCustomKymoline::DrawSpanTraces(TCanvas &canvas, const TRowScale &scale) const
{
    if (width() > 0 && WindowSamples() > 0)
        DrawTraces(canvas, spanMapping_, scale);
}

QString TCustomKymoline::ValuesAt(int x) const
{
    QStringList values;
    for (int i = 0; i < history_.ChannelCount(); ++i)
        if (ChannelDrawn(i))
            values << ValueString(Mapping().ValueAt(ChannelWindow(i), x));
    return values.isEmpty() ? ValueString(std::nan("")) : values.join(QStringLiteral("; "));
}

// Where the window lies in what the history holds: a thin bar along the
// bottom edge, the whole history in the grid colour and the window in
// silver, drawn only while the window is moved back from the newest values.
void TCustomKymoline::DrawScrollPosition(TCanvas &canvas) const
{
    const int span = view_.ReceivedSpan();
    if (ScrollBack() <= 0 || view_.Frozen() || span <= 0 || width() <= 0)
        return;
    const int window = std::min(span, std::max(1, WindowSamples()));
    const QRect track(0, height() - ScrollBarHeight, width(), ScrollBarHeight);
    canvas.Brush.Color = ColorGrid();
    canvas.FillRect(track);
    const auto x = [&](long long samples) { return int(samples * width() / span); };
    const int newest = span - ScrollBack();  // samples from the oldest to the window's right edge
    const int left = x(std::max(0, newest - window)), right = std::max(x(newest), left + 1);
    canvas.Brush.Color = clSilver;
    canvas.FillRect(QRect(left, track.top(), right - left, ScrollBarHeight));
}


}  // namespace Kymoline
