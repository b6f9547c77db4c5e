#include "SharedAxis.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace Kymoplot {

void TSharedAxis::SetCharts(const std::vector<TKymoline *> &charts)
{
    for (TKymoline *chart : charts_) {
        chart->removeEventFilter(this);
        disconnect(chart, nullptr, this, nullptr);
    }
    charts_ = charts;
    for (TKymoline *chart : charts_) {
        chart->installEventFilter(this);
        connect(chart, &TKymoline::pausedChanged, this, [this, chart] { Follow(chart); });
        connect(chart, &TKymoline::scrollBackChanged, this, [this, chart] { Follow(chart); });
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
            chart->setPaused(true);
            chart->setScrollBack(leader->ScrollBack());
        }
    }
    following_ = false;
}

// The chart's own keys and wheel move it without a signal: the others
// follow once it has.
bool TSharedAxis::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel) {
        QPointer<TKymoline> chart = qobject_cast<TKymoline *>(watched);
        QTimer::singleShot(0, this, [this, chart] {
            if (chart && std::find(charts_.begin(), charts_.end(), chart.data()) != charts_.end())
                Follow(chart);
        });
    }
    return false;
}

}  // namespace Kymoplot
