#include "KymolineAxis.h"

#include "CustomKymoline.h"

#include <kymoline/ErrorDisplay.h>

#include <QEvent>

namespace Kymoline {

TKymolineAxis::TKymolineAxis(QWidget *parent) : QWidget(parent) {}

TKymolineAxis::~TKymolineAxis()
{
    SetChart(nullptr);
}

void TKymolineAxis::SetChart(TCustomKymoline *chart)
{
    if (chart == Chart())
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    chart_ = chart;
    watched_ = chart;
    if (chart)
        chart->installEventFilter(this);
    updateGeometry();
    update();
}

// After the chart's paint event the labels are those of the picture it drew.
bool TKymolineAxis::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Paint || type == QEvent::Resize || type == QEvent::Move) && watched == watched_.data()) {
        std::vector<TLabel> labels = SafeLabels();
        if (labels != shown_ || type != QEvent::Paint) {
            shown_ = std::move(labels);
            updateGeometry();
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Asked inside Qt's event delivery (a paint, a size hint, the chart's
// events), where nothing may unwind: a failure (memory) is shown later, and
// no labels are drawn meanwhile.
std::vector<TKymolineAxis::TLabel> TKymolineAxis::SafeLabels() const
{
    try {
        return Labels();
    } catch (...) {
        ShowCurrentExceptionLater();
        return {};
    }
}

QPoint TKymolineAxis::FromChart(QPoint point) const
{
    return Chart() ? mapFromGlobal(Chart()->mapToGlobal(point)) : point;
}

}  // namespace Kymoline
