#include "KymolineAxis.h"

#include "CustomKymoline.h"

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
        std::vector<TLabel> labels = Labels();
        if (labels != shown_ || type != QEvent::Paint) {
            shown_ = std::move(labels);
            updateGeometry();
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPoint TKymolineAxis::FromChart(QPoint point) const
{
    return Chart() ? mapFromGlobal(Chart()->mapToGlobal(point)) : point;
}

}  // namespace Kymoline
