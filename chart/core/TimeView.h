#pragma once

#include <kymoline/private/ViewWindow.h>

#include <utility>

namespace Kymoline {

// Where the right edge of a picture on the clock stands: at the newest time
// stored, carried forward by the chart's clock from the moment that value
// came until the next one, so that device times that start anywhere still
// move smoothly and a silence shows as a silence. Paused, it stands still,
// where a key or a wheel turn moves it. Times are in seconds; `clock` is the
// chart's clock when asked.
class TTimeView {
public:
    // What a key or a wheel turn asks for: nothing, the right edge at End
    // (paused), the live picture, or nothing of the chart's.
    struct TMove {
        enum class TWhat { Nothing, To, Live, Pass };
        TWhat What = TWhat::Nothing;
        double End = 0;
        bool operator==(const TMove &) const = default;
    };
    // What the keys move within: the seconds across, and the oldest time kept.
    struct TLimits {
        double Span = 10;
        double Oldest = 0;  // no value kept: the live edge
    };

    // A value with time was stored when the chart's clock read clock.
    void Stored(double time, double clock)
    {
        if (held_ && time < newest_)
            return;  // another channel's older time: the edge follows the newest
        held_ = true;
        newest_ = time;
        storedAt_ = clock;
    }
    double End(double clock) const { return paused_ ? end_ : LiveEnd(clock); }
    // Where the edge stands live.
    double LiveEnd(double clock) const { return held_ ? newest_ + (clock - storedAt_) : clock; }
    bool Paused() const { return paused_; }  // false
    // Stands still at the edge of now, or at end.
    void Pause(double clock) { MoveTo(End(clock)); }
    void MoveTo(double end)
    {
        paused_ = true;
        end_ = end;
    }
    void Resume() { paused_ = false; }
    // No value held any more; a pause stays where it stands.
    void Cleared() { held_ = false; }

    // Left and Right move a tenth of the width, Page Up and Page Down a
    // width, Home to the oldest value kept (at the left edge), End back to
    // live; never before the oldest value's width nor after the live edge.
    TMove Key(TViewWindow::TKey key, double clock, const TLimits &limits) const;
    // angleDelta in eighths of a degree: a notch (120) away from the user is
    // a tenth of the width back; the rest short of a notch is kept for the
    // next turn. Live, a turn forward is left to the parent.
    TMove Wheel(int angleDelta, double clock, const TLimits &limits);
    // The span (kept within lowest..highest) and right edge after zooming by
    // notches (each one 1.25 times closer, negative ones further; a part of
    // a notch, as a touchpad turns, zooms by a part) with the time at
    // fraction (0 left, 1 right) of the width standing still.
    static std::pair<double, double> Zoom(double notches, double span, double end, double fraction, double lowest,
                                          double highest);

private:
    TMove Clamped(double end, double clock, const TLimits &limits) const;

    bool held_ = false;
    double newest_ = 0;    // the newest time stored
    double storedAt_ = 0;  // the clock when it was
    bool paused_ = false;
    double end_ = 0;       // while paused
    int wheelRest_ = 0;    // wheel movement short of a whole notch
};

}  // namespace Kymoline
