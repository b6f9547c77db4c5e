#pragma once

#include <QWidget>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace Kymoline {
class TKymolineTimeAxis;
}

namespace Kymoplot {

class TPlotLane;

// The lanes stacked top to bottom in one grid, so that their charts stand
// in one column of one width: each lane's value axis on the left, its
// legend on the right, the time axis (of the bottom lane, which all share)
// under the last. A legend entry dragged over a lane may be dropped there;
// while one is dragged a strip under the time axis takes it for a new lane.
// A thin line follows the pointer down through every lane, and the
// cursors' lines (A, B) stand through them all, their readout underneath.
class TLaneStack : public QWidget {
    Q_OBJECT

public:
    explicit TLaneStack(QWidget *parent = nullptr);

    // Lays the lanes out in this order (made as children of this widget).
    void SetLanes(const std::vector<TPlotLane *> &lanes);
    Kymoline::TKymolineTimeAxis *TimeAxis() const { return timeAxis_; }
    // The lane at a point of this widget: its index, lanes.size() for the
    // new-lane strip, -1 for neither.
    int LaneAt(QPoint point) const;
    // Shows or hides the strip that takes a channel for a new lane.
    void SetDragging(bool dragging);
    // Where the pointer line stands (-1: nowhere), in this widget's x.
    int PointerX() const { return pointerX_; }
    // The cursors' columns in the charts (nullopt: not set, or out of sight),
    // and what the readout under the lanes says (empty: hidden).
    void SetCursors(std::optional<int> a, std::optional<int> b, const QString &readout);
    std::optional<int> CursorX(bool b) const;
    QString Readout() const;

signals:
    // A click in a lane's chart, at column x of it; with Shift held, for cursor B.
    void chartClicked(int x, bool b);
    // A legend entry of this window's was dropped on lane (lanes.size(): a new lane).
    void channelDropped(int channel, int lane);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class TPointerLine;
    int DroppedChannel(const QDropEvent *event) const;
    void MovePointer(int x);

    QGridLayout *grid_ = nullptr;
    Kymoline::TKymolineTimeAxis *timeAxis_ = nullptr;
    QLabel *newLane_ = nullptr;
    QLabel *readout_ = nullptr;
    std::optional<int> cursorA_, cursorB_;  // in the charts' columns
    TPointerLine *pointer_ = nullptr;
    std::vector<TPlotLane *> lanes_;
    int pointerX_ = -1;
};

}  // namespace Kymoplot
