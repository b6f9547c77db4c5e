#include "KeyMap.h"

#include <uKymoline.h>

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>
#include <algorithm>
#include <climits>

namespace Kymoplot {

namespace {

// The chart's own command, as its menu runs it.
void Trigger(TKymoline *chart, const char *command)
{
    if (auto *action = chart->findChild<QAction *>(QLatin1String(command)))
        action->trigger();
}

// In samples, the scroll-back keys move by the width as they do on the
// clock (the chart's own move a sample, or a tick's worth): Left and Right
// a tenth of the samples across, Page Up and Page Down all of them.
class TWidthKeys : public QObject {
public:
    explicit TWidthKeys(TKymoline *chart) : QObject(chart), chart_(chart) { chart->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != chart_ || event->type() != QEvent::KeyPress || chart_->XAxis() != TKymoline::TXAxis::Samples)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const int width = chart_->Span() > 0 ? chart_->Span() : std::max(1, int(chart_->HTickCount()));
        const int tenth = std::max(1, width / 10);
        int move = 0;
        switch (key->key()) {
        case Qt::Key_Left: move = tenth; break;
        case Qt::Key_Right: move = -tenth; break;
        case Qt::Key_PageUp: move = width; break;
        case Qt::Key_PageDown: move = -width; break;
        default: return false;
        }
        // Forward from the live picture there is nowhere to go.
        if (move < 0 && !chart_->Paused())
            return true;
        chart_->setScrollBack(int(std::clamp<long long>(chart_->ScrollBack() + (long long)move, 0, INT_MAX)));
        return true;
    }

private:
    TKymoline *chart_;
};

}  // namespace

void MapWidthKeys(TKymoline *chart)
{
    new TWidthKeys(chart);
}

void MapKeys(QWidget *window, std::function<TKymoline *()> chart, std::function<void()> savePicture)
{
    QObject::connect(new QShortcut(Qt::Key_Space, window), &QShortcut::activated, window, [chart] {
        TKymoline *shown = chart();
        shown->setPaused(!shown->Paused());
    });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), window), &QShortcut::activated, window,
                     std::move(savePicture));
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), window), &QShortcut::activated, window,
                     [chart] { Trigger(chart(), "saveValues"); });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window), &QShortcut::activated, window,
                     &QWidget::close);
}

}  // namespace Kymoplot
