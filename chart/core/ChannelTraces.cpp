#include "CustomKymoline.h"

#include "ChannelPalette.h"
#include "ScaleFit.h"
#include "TimeBuckets.h"
#include "TimeTicks.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kymoline {

int TCustomKymoline::WindowSamples() const
{
    return span_ > 0 ? std::min(span_, history_.Length()) : TickWindowSamples();
}

// Under Raise a stored value lies within Min..Max unless the range changed
// since (drawn off the scale, as it always was) or it came through a feed;
// once one has come that way, values are drawn on the edge they lie beyond.
bool TCustomKymoline::ClampsValues() const
{
    return rangePolicy_ != TRangePolicy::Raise || outOfRange_ > 0;
}

std::pair<double, double> TCustomKymoline::ViewRange() const
{
    if (rangePolicy_ != TRangePolicy::Fit)
        return {rangeMin_, rangeMax_};
    TExtent extent;
    for (int i = 0; i < history_.ChannelCount(); ++i) {
        if (!ChannelDrawn(i))
            continue;
        if (xAxis_ == TXAxis::Time) {
            const auto [first, last] = TTimeMapping::InView(ChannelWindow(i));
            if (first < last)
                extent.Add(history_.ExtentOf(i, first, last));
            continue;
        }
        if (view_.Frozen()) {
            for (double value : view_.Shown(i))
                extent.Add(value);
            continue;
        }
        const int scroll = view_.ChannelScroll(i);
        extent.Add(history_.Extent(i, scroll, std::min(WindowSamples(), history_.Received(i) - scroll)));
    }
    if (extent.Empty())
        return {rangeMin_, rangeMax_};
    return FitRange(extent.Least, extent.Greatest, ValueDivisions());
}

std::shared_ptr<const TRowScale> TCustomKymoline::ScaleRows(int span, int first) const
{
    const auto [low, high] = ViewRange();
    return rowScales_.Get(span, low, high, first, ClampsValues(), rangePolicy_ == TRangePolicy::Raise);
}

TColor TCustomKymoline::ChannelColor(int index) const
{
    return PaletteColor(index);
}

// Channels that appeared while paused were not in the picture (on the
// clock, the picture is the history's at the paused time).
bool TCustomKymoline::ChannelDrawn(int index) const
{
    return history_.Visible(index) && (xAxis_ == TXAxis::Time || view_.InPicture(index));
}

TChannelWindow TCustomKymoline::ChannelWindow(int index) const
{
    // A frozen picture holds the channels it began with; on the clock one
    // that came since is drawn from the history.
    const bool frozen = view_.Frozen() && view_.InPicture(index);
    return {&history_,     index,   view_.ChannelScroll(index), view_.DrawnSamples(index),
            frozen ? &view_.Shown(index) : nullptr,              width(), WindowSamples(),
            HTickCount(),  pictureEnd_, timeSpan_, gapTime_, xAxis_ == TXAxis::Time && Paused()};
}

const TColumnMapping &TCustomKymoline::Mapping() const
{
    if (xAxis_ == TXAxis::Time)
        return timeMapping_;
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
    if (width() > 0 && WindowSamples() > 0)  // nothing to draw: no colour is asked for
        DrawTraces(canvas, spanMapping_, scale);
}

double TCustomKymoline::TimeGridStep() const
{
    return TTimeTicks::Step(timeSpan_ / std::max(1, int(HTickCount())));
}

std::vector<TCustomKymoline::TGridLine> TCustomKymoline::TimeLines(double end) const
{
    std::vector<TGridLine> lines;
    if (HTickCount() == 0 || width() <= 0)
        return lines;
    const TTimeBuckets buckets(timeSpan_, width());
    const long long left = buckets.Left(end);
    for (const double time : TTimeTicks::Lines(buckets.Edge(left), end, TimeGridStep()))
        lines.push_back({int(buckets.BucketOf(time) - left), time});
    return lines;
}

std::span<const int> TCustomKymoline::TimeGridColumns() const
{
    pictureEnd_ = ViewEnd();
    timeGrid_.clear();
    for (const TGridLine &line : TimeLines(pictureEnd_))
        timeGrid_.push_back(line.At);
    return timeGrid_;
}

std::vector<TCustomKymoline::TGridLine> TCustomKymoline::ValueGridLines() const
{
    const auto [bottom, top] = ViewRange();
    const auto [first, span] = ValueRows();
    std::vector<TGridLine> lines;
    // A line stands on the division its row was drawn for: its value is
    // that division's (round under Fit), not the value its whole pixel row
    // happens to cover.
    const int divisions = ValueDivisions();
    for (const int row : HGridRows()) {
        double fraction = span > 0 ? double(row - first) / span : 0;
        if (divisions >= 1)
            fraction = std::round(fraction * divisions) / divisions;
        lines.push_back({row, top - (top - bottom) * fraction});
    }
    return lines;
}

// Samples: tick line j of HTickCount lies HTickCount - j samples back on the
// tick grid; under a Span, where its column holds.
std::vector<TCustomKymoline::TGridLine> TCustomKymoline::XGridLines() const
{
    if (xAxis_ == TXAxis::Time)
        return TimeLines(pictureEnd_);
    std::vector<TGridLine> lines;
    const std::vector<int> ticks = TickLines();
    const long long w = width(), n = WindowSamples();
    for (std::size_t j = 0; j < ticks.size(); ++j) {
        const long long back = span_ > 0 ? (w > 1 ? std::llround(double(w - 1 - ticks[j]) * double(n - 1) / double(w - 1)) : 0)
                                         : HTickCount() - (long long)(j);
        lines.push_back({ticks[j], -double(back + ScrollBack())});
    }
    return lines;
}

void TCustomKymoline::DrawTimeTraces(TCanvas &canvas, const TRowScale &scale) const
{
    if (width() > 0)
        DrawTraces(canvas, timeMapping_, scale);
}

void TCustomKymoline::TraceSpanColumns(int channel, const TTraceKey &key, const TRowScale &scale,
                                       TSpanTrace &trace) const
{
    spanMapping_.Trace(ChannelWindow(channel), key, scale, trace);
}

QString TCustomKymoline::ValuesAt(int x) const
{
    QStringList values;
    for (int i = 0; i < history_.ChannelCount(); ++i)
        if (ChannelDrawn(i))
            values << ValueString(Mapping().ValueAt(ChannelWindow(i), x));
    const QString shown = values.isEmpty() ? ValueString(std::nan("")) : values.join(QStringLiteral("; "));
    if (xAxis_ != TXAxis::Time || width() <= 0)
        return shown;
    const TTimeBuckets buckets(timeSpan_, width());
    const double tenth = timeSpan_ / width() / 10;  // a digit finer than a column: neighbours differ
    return TimeString(buckets.Edge(buckets.Left(pictureEnd_) + x), tenth) + QStringLiteral(": ") + shown;
}

double TCustomKymoline::ValueAtColumn(int channel, int x) const
{
    if (channel < 0 || channel > history_.LastChannel() || !ChannelDrawn(channel))
        return std::nan("");
    return Mapping().ValueAt(ChannelWindow(channel), x);
}

double TCustomKymoline::ColumnTime(int x) const
{
    if (xAxis_ != TXAxis::Time || width() <= 0)
        return std::nan("");
    const TTimeBuckets buckets(timeSpan_, width());
    return buckets.Edge(buckets.Left(pictureEnd_) + x);
}

int TCustomKymoline::TimeColumn(double time) const
{
    if (xAxis_ != TXAxis::Time || width() <= 0 || !std::isfinite(time))
        return 0;
    const TTimeBuckets buckets(timeSpan_, width());
    const long long column = buckets.BucketOf(time) - buckets.Left(pictureEnd_);
    return int(std::clamp<long long>(column, INT_MIN / 2, INT_MAX / 2));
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
