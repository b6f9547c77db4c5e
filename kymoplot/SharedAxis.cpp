/*
 * Holds several charts to one X window. A chart's signals, keys and wheel lead to FollowSoon,
 * which waits for the event loop and then has Follow copy that chart's window to the others. While
 * Follow moves them, following_ makes FollowSoon drop the signals they raise, or the charts would
 * go on chasing each other.
 */
#include "SharedAxis.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace Kymoplot {

void TSharedAxis::SetCharts(const std::vector<TKymoline *> &charts)
{
    // The previous charts are touched here, so they must still exist when the list is replaced.
    for (TKymoline *chart : charts_) {
        chart->removeEventFilter(this);
        disconnect(chart, nullptr, this, nullptr);
    }
    charts_ = charts;
    for (TKymoline *chart : charts_) {
        chart->installEventFilter(this);
        connect(chart, &TKymoline::pausedChanged, this, [this, chart] { FollowSoon(chart); });
        connect(chart, &TKymoline::scrollBackChanged, this, [this, chart] { FollowSoon(chart); });
    }
}

void TSharedAxis::Follow(TKymoline *leader)
{
    if (following_)
        return;
    following_ = true;
    const bool time = leader->XAxis() == TKymoline::TXAxis::Time;
    for (TKymoline *chart : charts_) {
        if (chart == leader)
            continue;
        if (time && chart->TimeSpan() != leader->TimeSpan())
            chart->setTimeSpan(leader->TimeSpan());
        if (!leader->Paused()) {
            chart->setPaused(false);
        } else if (time && std::isfinite(leader->ViewEnd())) {
            chart->setViewEnd(leader->ViewEnd());
        } else {
            // Also the way for a time axis whose right edge is not finite.
            chart->setPaused(true);
            chart->setScrollBack(leader->ScrollBack());
        }
    }
    following_ = false;
}

// Once the chart has finished moving: it signals a pause before it has
// moved its right edge, and its keys and wheel move it without a signal.
void TSharedAxis::FollowSoon(TKymoline *leader)
{
    if (following_)
        return;
    // By the time this runs the chart may be deleted or no longer in the list; either way it leads
    // nobody.
    QTimer::singleShot(0, this, [this, chart = QPointer<TKymoline>(leader)] {
        if (chart && std::find(charts_.begin(), charts_.end(), chart.data()) != charts_.end())
            Follow(chart);
    });
}

bool TSharedAxis::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel)
        FollowSoon(static_cast<TKymoline *>(watched));
    // False lets the chart handle the event itself.
    return false;
}

}  // namespace Kymoplot
