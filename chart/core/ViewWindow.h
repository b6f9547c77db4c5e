#pragma once

#include <kymoline/ChannelHistory.h>

#include <functional>
#include <vector>

namespace Kymoline {

// Which values of the history are in view. Live, the window ends at each
// channel's newest value. Paused, the picture stands still however long the
// pause: each channel's window keeps back by the points it has received
// since, channels that appear meanwhile stay out of the picture, and a tick
// grid's picture keeps the values it showed (the history may drop them)
// until the window is moved. ScrollBack is how many of the newest samples
// lie right of the window, between the live picture and the oldest value any
// channel received. Keys and the wheel say where the window goes; the chart
// carries it out, as it does a program's writes.
class TViewWindow {
public:
    // What the chart's settings make of a window, asked when needed.
    struct TShape {
        int Samples = 1;        // values a trace joins when the history holds enough
        bool ZerosDrawn = true; // the zeros a row starts with are drawn as values
        bool Freezes = true;    // a pause keeps the values shown (the tick grid's few)
    };
    enum class TKey { Left, Right, PageUp, PageDown, Home, End };
    // What a key or a wheel turn asks for: nothing (taken, short of a step),
    // the window at ScrollBack, the live picture, or nothing of the chart's
    // (left to its parent).
    struct TMove {
        enum class TWhat { Nothing, To, Live, Pass };
        TWhat What = TWhat::Nothing;
        int ScrollBack = 0;
        bool operator==(const TMove &) const = default;
    };
    // A frozen picture holds up to this many values a channel, more than a
    // tick grid ever shows.
    static constexpr int MostFrozen = 256;

    TViewWindow(const TChannelHistory &history, std::function<TShape()> shape)
        : history_(history), shape_(std::move(shape))
    {
    }

    bool Paused() const { return pause_.On; }  // false
    int ScrollBack() const { return scrollBack_; }  // 0
    // Whether the picture is drawn from the values the pause found.
    bool Frozen() const { return pause_.Frozen; }
    // Those values of channel index, newest first; only while Frozen.
    const std::vector<double> &Shown(int index) const { return pause_.Shown[std::size_t(index)]; }
    // Channels that appeared while paused were not in the picture.
    bool InPicture(int index) const { return !pause_.On || index < pause_.Channels; }
    // The newest samples of channel index that lie right of its window.
    int ChannelScroll(int index) const;
    // Of the history, from the newest: every slot when zeros are drawn,
    // otherwise what the channel received.
    int DrawnSamples(int index) const
    {
        return shape_().ZerosDrawn ? history_.Length() : history_.Received(index);
    }
    // The most values any channel received, up to the history's length.
    int ReceivedSpan() const;
    int MaxScrollBack() const;
    int Clamped(int samples) const;

    void Pause();
    void Resume();
    // Moves the window (clamped) and ends a frozen picture; the chart pauses first.
    void MoveTo(int samples);
    // Keeps the window in the history after its shape or the history changed.
    void Fit();
    // A picture of another width shows the history.
    void Unfreeze();
    // A value was stored in channel index: paused, the window keeps back by
    // the points each channel receives.
    void Received(int index)
    {
        if (pause_.On)
            Advance(index);
    }
    // The history was cleared: a paused window stays paused, at the cleared picture.
    void Cleared();

    TMove Key(TKey key, int page) const;
    // angleDelta in eighths of a degree: a notch (120) away from the user is
    // a sample back; the rest short of a notch is kept for the next turn.
    TMove Wheel(int angleDelta);

private:
    void Advance(int index);

    const TChannelHistory &history_;
    std::function<TShape()> shape_;
    int scrollBack_ = 0;
    int wheelRest_ = 0;  // wheel movement short of a whole step
    struct TPause {
        bool On = false;
        int Channels = 0;         // the channels in the picture when it began
        std::vector<int> Points;  // points each of them received since
        int MostPoints = 0;
        bool Frozen = false;
        std::vector<std::vector<double>> Shown;
    } pause_;
};

}  // namespace Kymoline
