#include "GraphicControl.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>

TGraphicControl::TGraphicControl(QWidget *owner) : QWidget(owner)
{
    setFocusPolicy(Qt::ClickFocus);  // so the context-menu key reaches a clicked control
    if (owner)
        owner->installEventFilter(this);
}

void TGraphicControl::setAlign(TAlign align)
{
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

void TGraphicControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(painter, rect());
    canvas_ = &canvas;
    Paint();
    canvas_ = nullptr;
}

void TGraphicControl::contextMenuEvent(QContextMenuEvent *event)
{
    if (!popupMenu_) {
        QWidget::contextMenuEvent(event);
        return;
    }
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
