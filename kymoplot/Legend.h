#pragma once

#include <QTreeWidget>

namespace Kymoplot {

// A channel a row: its colour, its name and its newest value, then what
// the window asks for in further columns (the values at cursors A and B and
// B - A; the least, greatest, mean and standard deviation in view). A click
// on an entry asks for the channel to be hidden or shown; a hidden channel's
// entry is greyed. An entry dragged away carries its channel (ChannelMime)
// to wherever it is dropped. Its menu (right-click) toggles the statistics.
class TLegend : public QTreeWidget {
    Q_OBJECT

public:
    enum TColumn : int { Name, Value, AtA, AtB, Delta, Least, Greatest, Mean, Deviation, Columns };
    // The drag's data: the channel's number as text.
    static constexpr const char *ChannelMime = "application/x-kymoplot-channel";

    explicit TLegend(QWidget *parent = nullptr);

    // Entry row shows channel, made with those before it as needed. Writes only what changed.
    void SetEntry(int row, int channel, QRgb color, const QString &name, const QString &value, bool shown);
    // A further column's text in entry row.
    void SetCell(int row, TColumn column, const QString &text);
    // Keeps the first count entries.
    void SetEntries(int count);
    int Entries() const { return topLevelItemCount(); }
    // The channel entry row shows (-1: none).
    int ChannelOf(int row) const;
    // Entry row as a line: its name, two spaces, its value ("temp  21.5 °C").
    QString EntryText(int row) const;
    QRect EntryRect(int row) const;
    // The cursors' columns (A, B, B - A), and the statistics' (off by default).
    void ShowCursorColumns(bool shown);
    void ShowStatistics(bool shown);
    bool StatisticsShown() const { return !isColumnHidden(Least); }

    // As wide as its columns (within bounds, and at most a quarter of its
    // parent's width, or half with further columns), so the chart keeps the rest.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggled(int channel);
    // An entry is being dragged (the drag has begun), and the drag is over.
    void dragStarted(int channel);
    void dragEnded();
    // The menu's "Statistics" was chosen: shown or not.
    void statisticsToggled(bool shown);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void WriteText(QTreeWidgetItem *entry, int column, const QString &text);

    static constexpr int MinimumWidth = 48;
    QPoint pressedAt_;
    int pressedChannel_ = -1;  // the entry pressed, until released or dragged
};

}  // namespace Kymoplot
