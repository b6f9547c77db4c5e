#include "GraphicControl.h"

#include "ErrorDisplay.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <utility>

namespace Kymoline {

TGraphicControl::TGraphicControl(QWidget *owner) : QWidget(owner)
{
    setFocusPolicy(Qt::TabFocus);
    if (!owner)
        return;
    WatchParent();
    if (owner->isVisible())
        show();
}

// The alignment follows the current parent: a control moved to another
// (setParent, a dock, a layout) stops following the old one.
void TGraphicControl::WatchParent()
{
    if (watchedParent_ == parentWidget())
        return;
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parentWidget();
    if (watchedParent_)
        watchedParent_->installEventFilter(this);
}

bool TGraphicControl::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        WatchParent();
        ApplyAlign();
    }
    return QWidget::event(event);
}

void TGraphicControl::setAlign(TAlign align)
{
    if (align < alNone || align > alCustom) {
        qWarning("%s: Align %d refused, it takes %d to %d; unchanged", metaObject()->className(), int(align),
                 int(alNone), int(alCustom));
        return;
    }
    if (align_ == align)
        return;
    align_ = align;
    ApplyAlign();
}

TCanvas &TGraphicControl::Canvas()
{
    Q_ASSERT_X(canvas_, "TGraphicControl::Canvas", "used outside Paint");
    return *canvas_;
}

void TGraphicControl::Invalidate()
{
    if (canvas_)
        invalidatedWhilePainting_ = true;
    else
        update();
}

void TGraphicControl::Refresh()
{
    if (canvas_) {
        Invalidate();
        return;
    }
    if (const std::exception_ptr error = ErrorOfPainting([this] { repaint(); }))
        std::rethrow_exception(error);
}

// What a paint run by `paint` raised, kept from Qt's painting; null if nothing.
std::exception_ptr TGraphicControl::ErrorOfPainting(const std::function<void()> &paint)
{
    std::exception_ptr error;
    std::exception_ptr *const outer = std::exchange(paintError_, &error);
    paint();
    paintError_ = outer;
    return error;
}

// An error must not unwind through Qt's painting, which would stay marked as
// under way and never paint the control again: the paint ends cleanly, and
// the error goes to Refresh's caller or, for a paint of the event loop, is
// shown once the loop is back.
// A paint may run inside another (a handler of the paint asks for a
// picture): the outer paint's canvas comes back when the inner one ends.
void TGraphicControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(painter, rect(), GridOffset());
    PaintOn(canvas);
    // The frame that shows the keyboard focus: one pixel inside the edge.
    if (hasFocus())
        canvas.InvertDottedFrame(rect().adjusted(1, 1, -1, -1));
}

// The control's place in its window, whose device grid it paints on.
QPoint TGraphicControl::GridOffset() const
{
    return mapTo(window(), QPoint(0, 0));
}

// A handler called while painting may change what the control shows: Qt
// forgets an update asked for by the widget it paints, so the outermost paint
// (of the screen or of a picture) asks for it once it is over.
void TGraphicControl::PaintOn(TCanvas &canvas)
{
    TCanvas *const outer = std::exchange(canvas_, &canvas);
    try {
        Paint();
    } catch (...) {
        if (paintError_)
            *paintError_ = std::current_exception();
        else
            ShowCurrentExceptionLater();
    }
    canvas_ = outer;
    if (!canvas_ && std::exchange(invalidatedWhilePainting_, false))
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QImage TGraphicControl::Picture(QString *failure) const
{
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        else
            ShowErrorMessage(reason);
        return QImage();
    };
    if (width() <= 0 || height() <= 0)
        return fail(QStringLiteral("the control has no area (%1 x %2 pixels)").arg(width()).arg(height()));
    // On the device pixels the control covers in its window.
    const double scale = devicePixelRatioF();
    const QPoint grid = GridOffset();
    QImage picture(static_cast<int>(TCanvas::DeviceEdge(width(), scale, grid.x())),
                   static_cast<int>(TCanvas::DeviceEdge(height(), scale, grid.y())), QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(palette().color(QPalette::Window));
    auto *self = const_cast<TGraphicControl *>(this);  // painting changes nothing the caller sees
    // Painted as a paint event paints, without Qt's widget rendering: it may
    // be asked for from inside a paint of the control.
    const std::exception_ptr error = self->ErrorOfPainting([&] {
        QPainter painter(&picture);
        TCanvas canvas(painter, rect(), grid);
        self->PaintOn(canvas);
    });
    return error ? fail(ExceptionMessage(error)) : picture;
}

void TGraphicControl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint centre = rect().center();  // where the Menu key opens it too
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre));
        contextMenuEvent(&menu);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TGraphicControl::focusInEvent(QFocusEvent *event)
{
    update();
    QWidget::focusInEvent(event);
}

void TGraphicControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TGraphicControl::contextMenuEvent(QContextMenuEvent *event)
{
    if (!popupMenu_) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // An empty menu would still become the active popup and swallow the next click.
    if (!popupMenu_->isEmpty())
        popupMenu_->popup(event->globalPos());
    event->accept();
}

bool TGraphicControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ApplyAlign();
    return QWidget::eventFilter(watched, event);
}

// Places the control along an edge of its parent, or over the whole of it.
// A parent with a layout places its children itself.
void TGraphicControl::ApplyAlign()
{
    QWidget *parent = parentWidget();
    if (!parent || parent->layout() || align_ == alNone || align_ == alCustom)
        return;
    const QRect area = parent->contentsRect();
    QRect placed = geometry();
    switch (align_) {
    case alTop: placed = QRect(area.left(), area.top(), area.width(), height()); break;
    case alBottom: placed = QRect(area.left(), area.bottom() - height() + 1, area.width(), height()); break;
    case alLeft: placed = QRect(area.left(), area.top(), width(), area.height()); break;
    case alRight: placed = QRect(area.right() - width() + 1, area.top(), width(), area.height()); break;
    case alClient: placed = area; break;
    default: break;
    }
    setGeometry(placed);
}

}  // namespace Kymoline
