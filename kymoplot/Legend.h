#pragma once

#include <QListWidget>

namespace Kymoplot {

// A channel after another: its colour, its name and its newest value. A
// click on an entry asks for the channel to be hidden or shown; a hidden
// channel's entry is greyed. An entry dragged away carries its channel
// (ChannelMime) to wherever it is dropped.
class TLegend : public QListWidget {
    Q_OBJECT

public:
    explicit TLegend(QWidget *parent = nullptr);

    // The drag's data: the channel's number as text.
    static constexpr const char *ChannelMime = "application/x-kymoplot-channel";

    // Entry row shows channel, made with those before it as needed. Writes only what changed.
    void SetEntry(int row, int channel, QRgb color, const QString &name, const QString &value, bool shown);
    // Keeps the first count entries.
    void SetEntries(int count);
    int Entries() const { return count(); }
    // The channel entry row shows (-1: none).
    int ChannelOf(int row) const;

    // As wide as its widest entry (within bounds, and at most a quarter of
    // its parent's width), so the chart keeps the rest.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggled(int channel);
    // An entry is being dragged (the drag has begun), and the drag is over.
    void dragStarted(int channel);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    static constexpr int MinimumWidth = 48;
    QPoint pressedAt_;
    int pressedChannel_ = -1;  // the entry pressed, until released or dragged
};

}  // namespace Kymoplot
