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

// A filter sees the chart's paint event before the chart paints: the labels
// of the picture it is about to draw are read once it has (a queued call,
// one for any number of paints before it runs). A move or a resize of the
// chart moves the labels at once.
bool TKymolineAxis::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != watched_.data())
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::Paint && !following_) {
        following_ = true;
        QMetaObject::invokeMethod(this, [this] { Follow(false); }, Qt::QueuedConnection);
    } else if (type == QEvent::Resize || type == QEvent::Move) {
        Follow(true);
    }
    return QWidget::eventFilter(watched, event);
}

void TKymolineAxis::Follow(bool moved)
{
    following_ = false;
    std::vector<TLabel> labels = SafeLabels();
    if (labels == shown_ && !moved)
        return;
    shown_ = std::move(labels);
    updateGeometry();
    update();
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
