#pragma once

namespace Kymoline {

// Where the right edge of a picture on the clock stands: at the newest time
// stored, carried forward by the chart's clock from the moment that value
// came until the next one, so that device times that start anywhere still
// move smoothly and a silence shows as a silence. Paused, it stands still.
// Times are in seconds; `clock` is the chart's clock when asked.
class TTimeView {
public:
    // A value with time was stored when the chart's clock read clock.
    void Stored(double time, double clock)
    {
        if (held_ && time < newest_)
            return;  // another channel's older time: the edge follows the newest
        held_ = true;
        newest_ = time;
        storedAt_ = clock;
    }
    double End(double clock) const
    {
        if (paused_)
            return end_;
        return held_ ? newest_ + (clock - storedAt_) : clock;
    }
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

private:
    bool held_ = false;
    double newest_ = 0;    // the newest time stored
    double storedAt_ = 0;  // the clock when it was
    bool paused_ = false;
    double end_ = 0;  // while paused
};

}  // namespace Kymoline
