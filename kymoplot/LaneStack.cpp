/*
 * Lays the lanes out in a grid and draws the pointer and cursor lines over them. SetLanes fills
 * the grid and installs this widget as event filter on each chart; from there clicks go out as
 * chartClicked and moves go to MovePointer. Cursor positions come back in through SetCursors, and
 * the overlay reads them, with the pointer's, when it paints. Drags pass through DroppedChannel
 * and LaneAt, and a drop ends in channelDropped: the lanes themselves are not changed here.
 */
#include "LaneStack.h"

#include "Legend.h"
#include "PlotLane.h"

#include <kymoline/KymolineTimeAxis.h>
#include <kymoline/KymolineValueAxis.h>

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

namespace Kymoplot {

// Drawn over the lanes, letting every mouse event through to them.
class TLaneStack::TPointerLine : public QWidget {
public:
    // The overlay covers the whole stack (resizeEvent sees to it), so both share one coordinate
    // system and the stack's x can be painted as it is.
    explicit TPointerLine(TLaneStack *stack) : QWidget(stack), stack_(stack)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (stack_->lanes_.empty())
            return;
        const QRect first = stack_->lanes_.front()->Chart()->geometry();
        const int top = first.top(), left = first.left();
        const int bottom = stack_->lanes_.back()->Chart()->geometry().bottom();
        QPainter painter(this);
        // From the top lane's chart to the bottom lane's, not over the axes.
        if (stack_->PointerX() >= 0) {
            painter.setPen(QColor(160, 160, 160, 160));
            painter.drawLine(stack_->PointerX(), top, stack_->PointerX(), bottom);
        }
        for (const bool b : {false, true}) {
            const std::optional<int> x = stack_->CursorX(b);
            if (!x)
                continue;
            // Cursors are kept in the chart's columns, unlike PointerX(), so the chart's left edge
            // is added.
            const int at = left + *x;
            painter.setPen(QPen(b ? CursorB : CursorA, 1, Qt::DashLine));
            painter.drawLine(at, top, at, bottom);
            painter.setPen(b ? CursorB : CursorA);
            painter.drawText(at + 3, top + painter.fontMetrics().ascent() + 1, b ? QStringLiteral("B") : QStringLiteral("A"));
        }
    }

public:
    static constexpr QColor CursorA{255, 215, 0}, CursorB{255, 105, 180};

private:
    TLaneStack *stack_;
};

TLaneStack::TLaneStack(QWidget *parent) : QWidget(parent)
{
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(2);
    // Spare width goes to the charts' column; the axes and legends beside it do not stretch.
    grid_->setColumnStretch(1, 1);
    timeAxis_ = new Kymoline::TKymolineTimeAxis(this);
    newLane_ = new QLabel(QStringLiteral("Drop here for a new lane"), this);
    newLane_->setAlignment(Qt::AlignCenter);
    newLane_->setFrameShape(QFrame::StyledPanel);
    newLane_->setMinimumHeight(40);
    newLane_->hide();
    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("cursorReadout"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->hide();
    // Not put in the grid, since it lies across all of its cells.
    pointer_ = new TPointerLine(this);
    setAcceptDrops(true);
}

void TLaneStack::SetLanes(const std::vector<TPlotLane *> &lanes)
{
    // The lanes of the last call must still be alive here, as their charts are reached to take the
    // filter off.
    for (TPlotLane *lane : lanes_)
        if (lane)
            lane->Chart()->removeEventFilter(this);
    lanes_ = lanes;
    // This deletes the layout's items only; the widgets they held live on and are added again
    // below.
    while (QLayoutItem *item = grid_->takeAt(0))
        delete item;
    // A grid keeps its row count when emptied, so a row that held a lane would go on stretching
    // under the time axis or the readout.
    for (int row = 0; row < grid_->rowCount(); ++row)
        grid_->setRowStretch(row, 0);
    int row = 0;
    for (TPlotLane *lane : lanes_) {
        grid_->addWidget(lane->Axis(), row, 0);
        grid_->addWidget(lane->Chart(), row, 1);
        // A single lane's legend also reaches down beside the time axis, whose row leaves column 2
        // free.
        grid_->addWidget(lane->Legend(), row, 2, lanes_.size() == 1 ? 2 : 1, 1);
        grid_->setRowStretch(row, 1);
        lane->Chart()->installEventFilter(this);
        ++row;
    }
    // With three lanes in rows 0 to 2, the time axis takes row 3, the readout 4 and the new-lane
    // strip 5.
    grid_->addWidget(timeAxis_, row, 1);
    grid_->addWidget(readout_, row + 1, 1, 1, 2);
    grid_->addWidget(newLane_, row + 2, 0, 1, 3);
    timeAxis_->SetChart(lanes_.empty() ? nullptr : lanes_.back()->Chart());
    // Charts made after the overlay would otherwise lie above it and hide the lines.
    pointer_->raise();
    MovePointer(-1);
}

int TLaneStack::LaneAt(QPoint point) const
{
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const TPlotLane *lane = lanes_[i];
        const int top = lane->Chart()->geometry().top(), bottom = lane->Chart()->geometry().bottom();
        // Only y counts, so a lane's axis and legend belong to it too. The one pixel on either
        // side shares out the grid's spacing of 2: between charts ending at 99 and starting at
        // 102, 100 goes to the upper and 101 to the lower.
        if (point.y() >= top - 1 && point.y() <= bottom + 1)
            return int(i);
    }
    if (newLane_->isVisible() && newLane_->geometry().contains(point))
        return int(lanes_.size());
    return -1;
}

void TLaneStack::SetDragging(bool dragging)
{
    newLane_->setVisible(dragging);
}

int TLaneStack::DroppedChannel(const QDropEvent *event) const
{
    const QMimeData *data = event->mimeData();
    // Only this window's own legends: a channel number means nothing elsewhere.
    const auto *legend = qobject_cast<const TLegend *>(event->source());
    // source() is null for a drag from another application, and the cast then gives null as well.
    if (!data || !legend || legend->window() != window() || !data->hasFormat(QLatin1String(TLegend::ChannelMime)))
        return -1;
    bool ok = false;
    const int channel = data->data(QLatin1String(TLegend::ChannelMime)).toInt(&ok);
    return ok ? channel : -1;
}

void TLaneStack::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted wherever the drag comes in, because Qt sends the moves, where the lane is checked,
    // only after an accepted enter.
    if (DroppedChannel(event) >= 0)
        event->acceptProposedAction();
}

void TLaneStack::dragMoveEvent(QDragMoveEvent *event)
{
    if (DroppedChannel(event) >= 0 && LaneAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLaneStack::dropEvent(QDropEvent *event)
{
    const int channel = DroppedChannel(event);
    const int lane = LaneAt(event->position().toPoint());
    if (channel < 0 || lane < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit channelDropped(channel, lane);
}

bool TLaneStack::eventFilter(QObject *watched, QEvent *event)
{
    // A second click soon after the first comes as a double click: a cursor all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The position is the chart's own, so x is already a chart column; the move below is
        // mapped to this widget instead, as the pointer line needs.
        if (press->button() == Qt::LeftButton)
            emit chartClicked(press->position().toPoint().x(), press->modifiers() & Qt::ShiftModifier);
    } else if (event->type() == QEvent::MouseMove) {
        const auto *chart = static_cast<QWidget *>(watched);
        MovePointer(chart->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()).x());
    } else if (event->type() == QEvent::Leave) {
        MovePointer(-1);
    }
    // The event is only watched: the chart still gets it.
    return false;
}

void TLaneStack::SetCursors(std::optional<int> a, std::optional<int> b, const QString &readout)
{
    if (readout_->text() != readout) {
        readout_->setText(readout);
        readout_->setVisible(!readout.isEmpty());
    }
    // Tested after the readout, whose text can change while the cursors stand still.
    if (a == cursorA_ && b == cursorB_)
        return;
    // Only the columns the lines (and their letters) leave and take are drawn again.
    const int left = lanes_.empty() ? 0 : lanes_.front()->Chart()->geometry().left();
    // With the charts at 50 and a cursor at 100, this covers 149 to 172: the line at 150 and its
    // letter from 153. An unset cursor gives an empty rectangle, which draws nothing.
    const auto column = [&](std::optional<int> x) { return x ? QRect(left + *x - 1, 0, 24, height()) : QRect(); };
    // The old columns are marked before the members change, the new ones after; otherwise the old
    // lines would stay on screen.
    pointer_->update(column(cursorA_));
    pointer_->update(column(cursorB_));
    cursorA_ = a;
    cursorB_ = b;
    pointer_->update(column(cursorA_));
    pointer_->update(column(cursorB_));
}

std::optional<int> TLaneStack::CursorX(bool b) const
{
    return b ? cursorB_ : cursorA_;
}

QString TLaneStack::Readout() const
{
    return readout_->text();
}

void TLaneStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout sizes the overlay, so it follows the stack by hand.
    pointer_->setGeometry(rect());
}

void TLaneStack::MovePointer(int x)
{
    if (lanes_.empty())
        x = -1;
    // A pointer moving straight up or down keeps its x and costs no repaint.
    if (x == pointerX_)
        return;
    // Only the columns the line leaves and takes are drawn again.
    const auto column = [this](int at) { return QRect(at, 0, 1, height()); };
    if (pointerX_ >= 0)
        pointer_->update(column(pointerX_));
    pointerX_ = x;
    if (x >= 0)
        pointer_->update(column(x));
}

}  // namespace Kymoplot
