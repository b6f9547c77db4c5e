/*
 * Answers the tooltip events of attached widgets: ShowHint proposes a text, lets OnShowHint change
 * or refuse it, and shows the result. A positive ReshowTimeout starts a single-shot timer, and
 * Reshow then calls ShowHint again at the current pointer position. Each round must ask again, or
 * the repetition ends.
 */
#include "HintHook.h"

#include "GraphicControl.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>
#include <climits>

namespace Kymoline {

THintHook &THintHook::Instance()
{
    // Becomes null when the application deletes the hook, so a later application object gets a new
    // one.
    static QPointer<THintHook> instance;
    if (!instance)
        instance = new THintHook(qApp);  // goes with the application
    return *instance;
}

THintHook::THintHook(QObject *parent) : QObject(parent)
{
    reshowTimer_.setSingleShot(true);
    connect(&reshowTimer_, &QTimer::timeout, this, &THintHook::Reshow);
}

void THintHook::Attach(QWidget *control)
{
    control->installEventFilter(this);
}

bool THintHook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    ShowHint(static_cast<QWidget *>(watched), static_cast<QHelpEvent *>(event)->globalPos());
    // Consumed even when no hint was shown, or Qt would go on to show the widget's own tooltip.
    return true;
}

static QString ProposedHint(const QWidget *control)
{
    // The window itself is still searched, but not its parent, so a dialog does not take its
    // owner's tooltip.
    for (const QWidget *w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->toolTip().isEmpty())
            return w->toolTip().section(QLatin1Char('|'), 0, 0);
    return QString();
}

void THintHook::ShowHint(QWidget *control, const QPoint &globalPos)
{
    reshowTimer_.stop();
    control_ = nullptr;
    auto *graphic = qobject_cast<TGraphicControl *>(control);
    QString text = ProposedHint(control);
    bool canShow = !graphic || graphic->ShowHint();
    THintInfo info{control, control->mapFromGlobal(globalPos), 0};
    // With ShowHint off the handler is not called, so it cannot switch the hint back on.
    if (canShow && OnShowHint)
        OnShowHint(text, canShow, info);
    if (!canShow || text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // A hint that is asked for again stays up while the pointer stays on it.
    const int displayTime = info.ReshowTimeout > 0 ? INT_MAX : -1;
    QToolTip::showText(globalPos, text, control, QRect(), displayTime);
    if (info.ReshowTimeout > 0) {
        control_ = control;
        reshowTimer_.start(info.ReshowTimeout);
    }
}

void THintHook::Reshow()
{
    if (!control_ || !QToolTip::isVisible())
        return;
    const QPoint pointer = QCursor::pos();
    if (!control_->rect().contains(control_->mapFromGlobal(pointer)))
        return;
    ShowHint(control_, pointer);
}

}  // namespace Kymoline
