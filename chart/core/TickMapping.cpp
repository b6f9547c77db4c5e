/*
 * Places samples by ticks back from the right edge, newest first. Draw has Rows turn the samples
 * into pixel rows and hands them to Trace, which calls back with polylines and single dots to
 * draw. Rows keeps its result per channel and works it out again only when the key changes, except
 * for a window with Shown values.
 */
#include "TickMapping.h"

#include <algorithm>
#include <cmath>

namespace Kymoline {

void TTickMapping::Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale)
{
    Rows(window, int(columns_.size()), scale, scratch_)
        .Trace(columns_, [&](std::span<const QPoint> line) { canvas.Polyline(line); },
               [&](QPoint dot) {
                   // A dot is a line one column long; the pen is then put back on the dot itself.
                   canvas.MoveTo(dot.x(), dot.y());
                   canvas.LineTo(dot.x() + 1, dot.y());
                   canvas.MoveTo(dot.x(), dot.y());
               });
}

// The samples lie a tick apart back from the right edge.
double TTickMapping::ValueAt(const TChannelWindow &window, int x) const
{
    const long long n = window.Samples, w = window.Width;
    if (n <= 0 || w <= 0)
        return std::nan("");
    // With Width 200 and Ticks 100, x = 150 lies 25 samples back. Shown is indexed by that
    // directly, while the history also needs the scroll added.
    const long long back = std::clamp(std::llround(double(w - x) * window.Ticks / double(w)), 0LL, n - 1);
    if (window.Shown)
        return back < static_cast<long long>(window.Shown->size()) ? (*window.Shown)[std::size_t(back)] : std::nan("");
    const long long scrolled = back + window.Scroll;
    return scrolled < window.Drawn ? window.History->Back(window.Channel, int(scrolled)) : std::nan("");
}

// NaN has no row.
const TTickRows &TTickMapping::Rows(const TChannelWindow &window, int samples, const TRowScale &scale,
                                    TTickRows &scratch)
{
    constexpr int Gap = TTickRows::Gap;
    const TChannelHistory &history = *window.History;
    const int i = window.Channel, scroll = window.Scroll;
    const std::vector<double> *shown = window.Shown;
    // The outer max gives an empty trace when the scroll reaches past what is drawn.
    const int count = std::max(0, std::min({samples, TTickRows::MostSamples,
                                            shown ? int(shown->size()) : window.Drawn - scroll}));
    if (kept_.size() < std::size_t(history.ChannelCount()))
        kept_.resize(std::size_t(history.ChannelCount()));
    const long long newest = history.Pushed(i) - 1 - scroll;
    // Width is 0 because the rows don't depend on it, so a change of width alone keeps them.
    const TTraceKey key{history.RowId(i), scale.Id(), 0, count, newest, newest - count + 1};
    // Shown values have no key to be known by, so they go into the caller's scratch on each call
    // and leave the channel's kept rows alone.
    TTickRows &kept = shown ? scratch : kept_[std::size_t(i)];
    if (shown || kept.Key != key) {
        kept.Rows.resize(std::size_t(count));
        for (int k = 0; k < count; ++k) {
            const double v = shown ? (*shown)[std::size_t(k)] : history.Back(i, scroll + k);
            kept.Rows[std::size_t(k)] = std::isnan(v) ? Gap : scale.Row(v);
        }
        kept.Key = shown ? TTraceKey{} : key;
    }
    return kept;
}

}  // namespace Kymoline
