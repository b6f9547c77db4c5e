/*
 * Turns keys, wheel deltas and zooming into a new right edge or span. Key and Wheel return a move
 * and leave the view's position as it is; only the wheel's remainder is stored. Moves to a time go
 * through Clamped, which bounds them by the history and the live edge.
 */
#include "TimeView.h"

#include <algorithm>
#include <cmath>

namespace Kymoline {

TTimeView::TMove TTimeView::Clamped(double end, double clock, const TLimits &limits) const
{
    const double live = LiveEnd(clock);
    // While the history is shorter than the span, both bounds are the live edge, which also keeps
    // the clamp's bounds in order.
    const double earliest = std::min(limits.Oldest + limits.Span, live);
    return {TMove::TWhat::To, std::clamp(end, earliest, live)};
}

TTimeView::TMove TTimeView::Key(TViewWindow::TKey key, double clock, const TLimits &limits) const
{
    using TKey = TViewWindow::TKey;
    const double end = End(clock), tenth = limits.Span / 10;
    switch (key) {
    case TKey::Left: return Clamped(end - tenth, clock, limits);
    case TKey::Right: return Clamped(end + tenth, clock, limits);
    case TKey::PageUp: return Clamped(end - limits.Span, clock, limits);
    case TKey::PageDown: return Clamped(end + limits.Span, clock, limits);
    case TKey::Home: return Clamped(limits.Oldest + limits.Span, clock, limits);
    case TKey::End: return {TMove::TWhat::Live, 0};
    }
    return {TMove::TWhat::Pass, 0};
}

TTimeView::TMove TTimeView::Wheel(int angleDelta, double clock, const TLimits &limits)
{
    if (!paused_ && angleDelta <= 0)
        return {TMove::TWhat::Pass, 0};
    const long long rest = static_cast<long long>(wheelRest_) + angleDelta;  // a synthetic delta may be anything
    // Small deltas add up: three of 50 give one notch and leave 30. Division truncates toward
    // zero, so the remainder keeps its sign.
    const long long notches = rest / 120;
    wheelRest_ = int(rest - notches * 120);
    if (notches == 0)
        return {TMove::TWhat::Nothing, 0};
    return Clamped(End(clock) - double(notches) * limits.Span / 10, clock, limits);
}

std::pair<double, double> TTimeView::Zoom(double notches, double span, double end, double fraction, double lowest,
                                          double highest)
{
    const double zoomed = std::clamp(span * std::pow(1.25, -notches), lowest, highest);
    // With span 10, end 100 and fraction 0.5, time 95 stays put; one notch makes the span 8 and
    // the end 99.
    const double still = end - (1 - fraction) * span;  // the time that stays where it is
    return {zoomed, still + (1 - fraction) * zoomed};
}

}  // namespace Kymoline
