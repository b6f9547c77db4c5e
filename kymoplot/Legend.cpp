/*
 * Shows the chart's channels as rows of a tree and reports what the user does with them through
 * signals. It changes no channel itself: a click, a drag or the menu only emits, and rows and
 * columns change when the owner calls the setters. Each row keeps its channel, colour and shown
 * state as item data in the Name column, which the setters compare against and the mouse handlers
 * read back. Changes that can alter the wanted width call updateGeometry, so that the layout asks
 * sizeHint again.
 */
#include "Legend.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

namespace Kymoplot {

namespace {

constexpr int ShownRole = Qt::UserRole;
constexpr int ColorRole = Qt::UserRole + 1;
constexpr int ChannelRole = Qt::UserRole + 2;

QIcon Swatch(QRgb color)
{
    QPixmap swatch(14, 14);
    swatch.fill(QColor::fromRgb(color));
    return QIcon(swatch);
}

}  // namespace

TLegend::TLegend(QWidget *parent) : QTreeWidget(parent)
{
    // The chart keeps the keyboard (Space, the scroll-back keys); its menu
    // offers the same toggles to the keyboard.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIconSize({14, 14});
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setTextElideMode(Qt::ElideMiddle);  // the name's start and the value stay in sight
    setColumnCount(Columns);
    setHeaderLabels({QStringLiteral("channel"), QStringLiteral("value"), QStringLiteral("at A"),
                     QStringLiteral("at B"), QStringLiteral("B - A"), QStringLiteral("min"), QStringLiteral("max"),
                     QStringLiteral("mean"), QStringLiteral("std dev")});
    header()->setStretchLastSection(false);
    // Sets the mode of all sections, so the stretch for Name has to come after it.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(Name, QHeaderView::Stretch);
    for (int column = AtA; column < Columns; ++column)
        setColumnHidden(column, true);
    setToolTip(QStringLiteral("Click to hide or show a channel; drag it onto another lane"));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (const int channel = ChannelOf(indexOfTopLevelItem(item)); channel >= 0)
            emit toggled(channel);
    });
}

void TLegend::WriteText(QTreeWidgetItem *entry, int column, const QString &text)
{
    if (entry->text(column) == text)
        return;
    // Counts characters, not pixels, and only growth asks for a new layout: a value going from
    // "10.5" to "9.5" does not make the legend jitter.
    const bool wider = text.size() > entry->text(column).size();
    entry->setText(column, text);
    if (column != Name)
        entry->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    if (wider)
        updateGeometry();
}

void TLegend::SetEntry(int row, int channel, QRgb color, const QString &name, const QString &value, bool shown)
{
    // Rows made on the way to this one have no channel yet, and ChannelOf gives -1 for them.
    while (topLevelItemCount() <= row)
        addTopLevelItem(new QTreeWidgetItem);
    QTreeWidgetItem *entry = topLevelItem(row);
    // An unset role reads as 0, so without isValid a new row for channel 0 would look already
    // written. The colour and the shown state are tested the same way.
    if (entry->data(Name, ChannelRole).toInt() != channel || !entry->data(Name, ChannelRole).isValid())
        entry->setData(Name, ChannelRole, channel);
    WriteText(entry, Name, name);
    WriteText(entry, Value, value);
    if (entry->data(Name, ColorRole).toUInt() != color || !entry->data(Name, ColorRole).isValid()) {
        entry->setData(Name, ColorRole, color);
        entry->setIcon(Name, Swatch(color));
    }
    if (!entry->data(Name, ShownRole).isValid() || entry->data(Name, ShownRole).toBool() != shown) {
        entry->setData(Name, ShownRole, shown);
        const QBrush text = shown ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text);
        QFont font = entry->font(Name);
        font.setStrikeOut(!shown);
        // Hidden columns are styled too, so they match when they are shown later.
        for (int column = 0; column < Columns; ++column) {
            entry->setForeground(column, text);
            entry->setFont(column, font);
        }
    }
}

void TLegend::SetCell(int row, TColumn column, const QString &text)
{
    if (QTreeWidgetItem *entry = topLevelItem(row))
        WriteText(entry, column, text);
}

void TLegend::SetEntries(int entries)
{
    // takeTopLevelItem hands the item over to the caller, hence the delete. A negative count
    // empties the list.
    while (topLevelItemCount() > std::max(entries, 0))
        delete takeTopLevelItem(topLevelItemCount() - 1);
}

int TLegend::ChannelOf(int row) const
{
    const QTreeWidgetItem *entry = topLevelItem(row);
    return entry && entry->data(Name, ChannelRole).isValid() ? entry->data(Name, ChannelRole).toInt() : -1;
}

QString TLegend::EntryText(int row) const
{
    const QTreeWidgetItem *entry = topLevelItem(row);
    return entry ? entry->text(Name) + QStringLiteral("  ") + entry->text(Value) : QString();
}

QRect TLegend::EntryRect(int row) const
{
    const QTreeWidgetItem *entry = topLevelItem(row);
    return entry ? visualItemRect(entry) : QRect();
}

void TLegend::ShowCursorColumns(bool shown)
{
    // AtA stands for all three, which are switched together; hidden differing from shown means
    // nothing is to change.
    if (isColumnHidden(AtA) != shown)
        return;
    for (const int column : {AtA, AtB, Delta})
        setColumnHidden(column, !shown);
    updateGeometry();
}

void TLegend::ShowStatistics(bool shown)
{
    if (StatisticsShown() == shown)
        return;
    for (const int column : {Least, Greatest, Mean, Deviation})
        setColumnHidden(column, !shown);
    updateGeometry();
}

void TLegend::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *statistics = menu.addAction(QStringLiteral("Statistics (min, max, mean, std dev)"));
    statistics->setCheckable(true);
    statistics->setChecked(StatisticsShown());
    // exec returns null when the menu is dismissed. Choosing the action has already flipped its
    // check, so isChecked is the state asked for.
    if (menu.exec(event->globalPos()) == statistics)
        emit statisticsToggled(statistics->isChecked());
}

void TLegend::mousePressEvent(QMouseEvent *event)
{
    // Forgotten at each press, so a right press or one below the rows cannot drag an earlier
    // entry.
    pressedChannel_ = -1;
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position().toPoint();
        if (QTreeWidgetItem *entry = itemAt(pressedAt_))
            pressedChannel_ = ChannelOf(indexOfTopLevelItem(entry));
    }
    QTreeWidget::mousePressEvent(event);
}

// Past the drag distance a pressed entry is dragged, not clicked.
void TLegend::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is horizontal plus vertical: with a drag distance of 10, a move of 6 and 5
    // pixels counts as 11 and starts the drag.
    if (pressedChannel_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    const int channel = pressedChannel_;
    // Cleared before exec, so later moves of the same press do not start a second drag.
    pressedChannel_ = -1;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(QLatin1String(ChannelMime), QByteArray::number(channel));
    drag->setMimeData(data);
    if (QTreeWidgetItem *entry = itemAt(pressedAt_)) {
        // The entry itself goes with the pointer.
        const QRect area = visualItemRect(entry);
        drag->setPixmap(viewport()->grab(area));
        // A press at (30, 45) on a row starting at (0, 40) gives (30, 5), so the picture stays
        // under the pointer where it was gripped.
        drag->setHotSpot(pressedAt_ - area.topLeft());
    }
    emit dragStarted(channel);
    // Blocks until the drop or a cancel, so dragStarted has to go out before it, and dragEnded
    // follows either outcome.
    drag->exec(Qt::MoveAction);
    emit dragEnded();
}

QSize TLegend::sizeHint() const
{
    int columns = 0;
    bool further = false;
    for (int column = 0; column < Columns; ++column) {
        if (isColumnHidden(column))
            continue;
        further = further || column > Value;
        // The header's own width counts too, as a title can be wider than the texts below it.
        columns += std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
    }
    if (topLevelItemCount() == 0)
        columns = fontMetrics().horizontalAdvance(QStringLiteral("channel  0.000"));
    // The scroll bar's width is included whether or not it shows, so its appearing does not cover
    // the values.
    const int width = columns + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 4;
    // Never more than a quarter (with further columns a half) of what holds
    // it: in a small window the chart keeps the room, and the entries are
    // cut in the middle.
    const int share = further ? 2 : 4;
    // The share wins over the lower bound of 100: with two columns in a parent 200 wide, most is
    // 50 and so is the hint. In one 1000 wide, a content width of 300 is cut to 250.
    const int most = parentWidget() ? std::max(MinimumWidth, parentWidget()->width() / share) : 320;
    return {std::min(std::clamp(width, 100, further ? 640 : 320), most), QTreeWidget::sizeHint().height()};
}

QSize TLegend::minimumSizeHint() const
{
    // The same floor that sizeHint puts under the parent's share, so the hint does not fall below
    // the minimum width.
    return {MinimumWidth, QTreeWidget::minimumSizeHint().height()};
}

}  // namespace Kymoplot
