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
    if (chart == chart_)
        return;
    if (chart_)
        chart_->removeEventFilter(this);
    chart_ = chart;
    if (chart_)
        chart_->installEventFilter(this);
    updateGeometry();
    update();
}

// After the chart's paint event the labels are those of the picture it drew.
bool TKymolineAxis::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chart_ && (event->type() == QEvent::Paint || event->type() == QEvent::Resize ||
                              event->type() == QEvent::Move)) {
        std::vector<TLabel> labels = Labels();
        if (labels != shown_ || event->type() != QEvent::Paint) {
            shown_ = std::move(labels);
            updateGeometry();
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPoint TKymolineAxis::FromChart(QPoint point) const
{
    return chart_ ? mapFromGlobal(chart_->mapToGlobal(point)) : point;
}

}  // namespace Kymoline
