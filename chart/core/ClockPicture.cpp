/*
 * Drives the picture whose horizontal axis is time. Keys and the wheel end either in ZoomTime,
 * which changes the span and, while paused, the right edge, or in a TTimeView move that MoveTime
 * carries out through setViewEnd or setPaused. The plain setters for seconds raise ERangeError on
 * a bad value, while their Meta twins test the same range first and only warn. A live picture's
 * right edge follows Now(), so Frame repaints it even when no value came.
 */
#include "CustomKymoline.h"

#include "FeedSet.h"
#include "TimeTicks.h"

#include <QCursor>
#include <QWheelEvent>
#include <cmath>
#include <limits>

// The chart's members for a picture on the clock: its properties, its
// frames, and what the keys and the wheel do to it.
namespace Kymoline {

// A frame: what the feeds hold, and on the clock the picture moved on.
void TCustomKymoline::Frame()
{
    TakeFeeds();
    if (xAxis_ == TXAxis::Time && !Paused())
        Invalidate();
}

// Runs after a change of axis or pause and after the feeds are drained; its condition must stay
// the same as the one Frame repaints on.
void TCustomKymoline::UpdateFrames()
{
    feeds_->SetClockFrames(xAxis_ == TXAxis::Time && !Paused());
}

void TCustomKymoline::setXAxis(TXAxis axis)
{
    if (axis != TXAxis::Samples && axis != TXAxis::Time) {
        qWarning("%s: XAxis %d refused, not an axis; unchanged", metaObject()->className(), int(axis));
        return;
    }
    if (axis == xAxis_)
        return;
    xAxis_ = axis;
    UpdateFrames();
    Invalidate();
}

void TCustomKymoline::setTimeSpan(double seconds)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(seconds >= MinTimeSpan && seconds <= MaxTimeSpan))
        throw ERangeError(QStringLiteral("Time span out of range (%1)").arg(ValueString(seconds)));
    if (seconds == timeSpan_)
        return;
    timeSpan_ = seconds;
    Invalidate();
}

void TCustomKymoline::MetaSetTimeSpan(double seconds)
{
    if (seconds >= MinTimeSpan && seconds <= MaxTimeSpan)
        setTimeSpan(seconds);
    else
        qWarning("%s: TimeSpan %s refused, it takes %g to %g seconds; unchanged", metaObject()->className(),
                 qPrintable(ValueString(seconds)), MinTimeSpan, MaxTimeSpan);
}

void TCustomKymoline::setGapTime(double seconds)
{
    // Zero is allowed and means that values are joined however far apart they lie.
    if (!(seconds >= 0 && std::isfinite(seconds)))
        throw ERangeError(QStringLiteral("Gap time out of range (%1)").arg(ValueString(seconds)));
    if (seconds == gapTime_)
        return;
    gapTime_ = seconds;
    Invalidate();
}

void TCustomKymoline::MetaSetGapTime(double seconds)
{
    if (seconds >= 0 && std::isfinite(seconds))
        setGapTime(seconds);
    else
        qWarning("%s: GapTime %s refused, it takes 0 seconds or more; unchanged", metaObject()->className(),
                 qPrintable(ValueString(seconds)));
}

void TCustomKymoline::setTimeBase(TTimeBase base)
{
    if (base != TTimeBase::Elapsed && base != TTimeBase::WallClock) {
        qWarning("%s: TimeBase %d refused, not a time base; unchanged", metaObject()->className(), int(base));
        return;
    }
    if (base == timeBase_)
        return;
    timeBase_ = base;
    Invalidate();
}

QString TCustomKymoline::TimeString(double time, double step) const
{
    const std::string text = timeBase_ == TTimeBase::WallClock ? TTimeTicks::WallClockText(time, step)
                                                                : TTimeTicks::ElapsedText(time, step);
    return QString::fromStdString(text);
}

double TCustomKymoline::ViewEnd() const
{
    return timeView_.End(Now());
}

void TCustomKymoline::setViewEnd(double time)
{
    if (!std::isfinite(time))
        throw ERangeError(QStringLiteral("View end out of range (%1)").arg(ValueString(time)));
    // Pausing comes first, so that the end compared and moved below is that of a paused view; a
    // live one would go on following the clock.
    if (!Paused())
        setPaused(true);
    if (timeView_.End(Now()) == time)
        return;
    timeView_.MoveTo(time);
    Invalidate();
}

double TCustomKymoline::EdgeValue(int channel) const
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (channel < 0 || channel > history_.LastChannel())
        return none;
    if (xAxis_ == TXAxis::Time) {
        const TTimeRing &times = history_.Times(channel);
        // The next double above the edge makes the search skip values exactly on it, so after - 1
        // is the last value at or before the edge. With times 1, 2, 2, 3 at indexes 0 to 3 and the
        // edge at 2, after is 3 and index 2 is read.
        const long long after = times.FirstAtOrAfter(std::nextafter(ViewEnd(), HUGE_VAL));
        return after > times.Oldest() ? history_.At(channel, after - 1) : none;
    }
    if (!view_.InPicture(channel) || history_.Received(channel) == 0)
        return none;
    if (view_.Frozen())
        return view_.Shown(channel).empty() ? none : view_.Shown(channel).front();
    const int back = view_.ChannelScroll(channel);
    // With 10 values received, 0 to 9 back can be read; 10 back gives NaN.
    return back < history_.Received(channel) ? history_.Back(channel, back) : none;
}

double TCustomKymoline::OldestTime() const
{
    double oldest = HUGE_VAL;
    for (int i = 0; i < history_.ChannelCount(); ++i)
        if (const TTimeRing &times = history_.Times(i); !times.Empty())
            oldest = std::min(oldest, times.At(times.Oldest()));
    // With no times held in any channel, the live end stands in, so callers still get a time to
    // bound their moves.
    return oldest < HUGE_VAL ? oldest : timeView_.LiveEnd(Now());
}

// False only for Pass, which leaves the event to the caller; Nothing still counts as handled.
bool TCustomKymoline::MoveTime(TTimeView::TMove move)
{
    switch (move.What) {
    case TTimeView::TMove::TWhat::Pass: return false;
    case TTimeView::TMove::TWhat::To:
        if (std::isfinite(move.End))  // setViewEnd would raise, here inside an event handler
            setViewEnd(move.End);
        break;
    case TTimeView::TMove::TWhat::Live: setPaused(false); break;
    case TTimeView::TMove::TWhat::Nothing: break;
    }
    return true;
}

// Where the pointer stands across the width (0 left, 1 right); off the
// chart, the right edge.
double TCustomKymoline::PointerFraction() const
{
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    // Half a pixel is added to take the pixel's centre: x 99 in a width of 200 gives 0.4975.
    return rect().contains(pointer) && width() > 0 ? (pointer.x() + 0.5) / width() : 1.0;
}

// Live, the right edge stays at the newest values; paused, the time under
// the pointer stays under it.
// Called from event handlers: nothing it asks of the setters may raise (a
// synthetic wheel event may stand anywhere, even at NaN).
void TCustomKymoline::ZoomTime(double notches, double fraction)
{
    // A negative or NaN fraction becomes the right edge, not the left; 1.3 is cut to 1.
    fraction = fraction >= 0 ? std::min(fraction, 1.0) : 1.0;
    const auto [span, end] = TTimeView::Zoom(notches, timeSpan_, ViewEnd(), fraction, MinTimeSpan, MaxTimeSpan);
    if (!(span >= MinTimeSpan && span <= MaxTimeSpan))
        return;
    setTimeSpan(span);
    // Skipped while live, because setViewEnd would pause the chart.
    if (Paused() && std::isfinite(end))
        setViewEnd(end);
}

bool TCustomKymoline::TimeKey(int qtKey, std::optional<TViewWindow::TKey> key)
{
    if (qtKey == Qt::Key_Plus || qtKey == Qt::Key_Equal || qtKey == Qt::Key_Minus) {
        ZoomTime(qtKey == Qt::Key_Minus ? -1 : 1, PointerFraction());
        return true;
    }
    return key && MoveTime(timeView_.Key(*key, Now(), {timeSpan_, OldestTime()}));
}

bool TCustomKymoline::TimeWheel(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta == 0)
            return false;
        // Qt reports 120 for one notch of a common wheel, so a finer step of 60 zooms by half a
        // notch.
        ZoomTime(delta / 120.0, width() > 0 ? (event->position().x()) / width() : 1.0);
        return true;
    }
    return MoveTime(timeView_.Wheel(delta, Now(), {timeSpan_, OldestTime()}));
}

}  // namespace Kymoline
