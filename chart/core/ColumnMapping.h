#pragma once

#include <kymoline/Canvas.h>
#include <kymoline/ChannelHistory.h>
#include <kymoline/private/RowScale.h>

#include <vector>

namespace Kymoline {

// What a trace reads of one channel: where its window lies in the history
// and how the picture lays samples across the width.
struct TChannelWindow {
    const TChannelHistory *History = nullptr;
    int Channel = 0;
    int Scroll = 0;  // the channel's newest samples right of the window
    int Drawn = 0;   // samples of the history drawn, from the newest
    // A frozen picture's values, newest first (the history may have dropped
    // them); null when the window shows the history.
    const std::vector<double> *Shown = nullptr;
    long long Width = 0;    // pixel columns
    long long Samples = 0;  // samples a trace joins when the history holds enough
    int Ticks = 0;          // tick spaces across the width, on the tick grid
    // On the clock: the time at the right edge, the seconds across the width,
    // and how far apart two values may lie and still be joined (0: any).
    double End = 0, TimeSpan = 0, GapTime = 0;
    // Paused on the clock: the trace last drawn stands while the columns
    // and the scale stay, whatever the history gains or drops meanwhile.
    bool Still = false;
};

// Which stored values of a channel fall in which pixel column, and how they
// are joined. Each kind keeps what it worked out per channel (rows, columns)
// under a key of what they show, and works a trace out again only when that
// changed: on a busy chart every channel but one shows what it showed last
// frame.
class TColumnMapping {
public:
    virtual ~TColumnMapping() = default;
    // Draws the trace of the window in the canvas's pen.
    virtual void Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale) = 0;
    // The value drawn nearest column x; NaN where there is none.
    virtual double ValueAt(const TChannelWindow &window, int x) const = 0;

protected:
    TColumnMapping() = default;
    TColumnMapping(const TColumnMapping &) = default;
    TColumnMapping &operator=(const TColumnMapping &) = default;
};

}  // namespace Kymoline
