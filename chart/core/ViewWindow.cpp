#include "ViewWindow.h"

#include <algorithm>

namespace Kymoline {

// A channel behind the others in the round of points since the pause began
// keeps back by its own points only.
int TViewWindow::ChannelScroll(int index) const
{
    if (!pause_.On || index >= pause_.Channels)
        return scrollBack_;
    return std::max(0, scrollBack_ - (pause_.MostPoints - pause_.Points[std::size_t(index)]));
}

int TViewWindow::ReceivedSpan() const
{
    int received = 0;
    for (int i = 0; i < history_.ChannelCount(); ++i)
        received = std::max(received, history_.Received(i));
    return received;
}

// As far back as the oldest value any channel received (Home shows it), and
// never past the history; the window always holds the sample at its right
// edge, even when it has no room for a trace (no ticks).
int TViewWindow::MaxScrollBack() const
{
    return std::max(0, ReceivedSpan() - std::max(1, shape_().Samples));
}

int TViewWindow::Clamped(int samples) const
{
    return std::clamp(samples, 0, MaxScrollBack());
}

// The picture of the moment stays: the channels it holds, and, on the tick
// grid, the values each of them shows. A Span's window (up to a million
// samples) is drawn from the history, and stands still as long as the
// history holds it.
void TViewWindow::Pause()
{
    const int channels = history_.ChannelCount();
    const bool frozen = shape_().Freezes;
    pause_ = {true, channels, std::vector<int>(std::size_t(channels), 0), 0, frozen, {}};
    if (!frozen)
        return;
    pause_.Shown.resize(std::size_t(channels));
    for (int i = 0; i < channels; ++i) {
        const int scroll = ChannelScroll(i);
        const int count = std::max(0, std::min(MostFrozen, DrawnSamples(i) - scroll));
        std::vector<double> &shown = pause_.Shown[std::size_t(i)];
        shown.resize(std::size_t(count));
        for (int k = 0; k < count; ++k)
            shown[std::size_t(k)] = history_.Back(i, scroll + k);
    }
}

void TViewWindow::Resume()
{
    pause_ = {};
    scrollBack_ = 0;
}

void TViewWindow::MoveTo(int samples)
{
    Unfreeze();
    scrollBack_ = Clamped(samples);
}

void TViewWindow::Fit()
{
    scrollBack_ = std::min(scrollBack_, MaxScrollBack());
}

void TViewWindow::Unfreeze()
{
    pause_.Frozen = false;
    pause_.Shown.clear();
}

void TViewWindow::Advance(int index)
{
    if (index < pause_.Channels && ++pause_.Points[std::size_t(index)] > pause_.MostPoints) {
        pause_.MostPoints = pause_.Points[std::size_t(index)];
        scrollBack_ = std::min(scrollBack_ + 1, MaxScrollBack());
    }
}

void TViewWindow::Cleared()
{
    const bool paused = pause_.On;
    Resume();
    if (paused)
        Pause();
}

// Left, Page Up and Home go back (pausing a live chart); Right and Page Down
// forward; End returns to the live picture.
TViewWindow::TMove TViewWindow::Key(TKey key, int page) const
{
    using enum TMove::TWhat;
    switch (key) {
    case TKey::Left: return {To, scrollBack_ + 1};
    case TKey::Right: return {To, scrollBack_ - 1};
    case TKey::PageUp: return {To, scrollBack_ + page};
    case TKey::PageDown: return {To, scrollBack_ - page};
    case TKey::Home: return {To, MaxScrollBack()};
    case TKey::End: return {Live, 0};
    }
    return {Pass, 0};
}

// A live chart has nothing ahead: a turn forward is left to the parent.
TViewWindow::TMove TViewWindow::Wheel(int angleDelta)
{
    using enum TMove::TWhat;
    if (!pause_.On && angleDelta <= 0)
        return {Pass, 0};
    // In 64 bits: a synthetic delta may be anything an int holds.
    const long long rest = static_cast<long long>(wheelRest_) + angleDelta;
    const long long steps = rest / 120;
    wheelRest_ = int(rest - steps * 120);
    if (steps == 0)
        return {Nothing, 0};
    return {To, int(std::clamp<long long>(scrollBack_ + steps, 0, MaxScrollBack()))};
}

}  // namespace Kymoline
