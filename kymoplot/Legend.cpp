#include "Legend.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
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

TLegend::TLegend(QWidget *parent) : QListWidget(parent)
{
    // The chart keeps the keyboard (Space, the scroll-back keys); its menu
    // offers the same toggles to the keyboard.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setIconSize({14, 14});
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setTextElideMode(Qt::ElideMiddle);  // the name's start and the value stay in sight
    setToolTip(QStringLiteral("Click to hide or show a channel; drag it onto another lane"));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (const int channel = ChannelOf(row(item)); channel >= 0)
            emit toggled(channel);
    });
}

void TLegend::SetEntry(int row, int channel, QRgb color, const QString &name, const QString &value, bool shown)
{
    while (count() <= row)
        addItem(new QListWidgetItem);
    QListWidgetItem *entry = item(row);
    if (entry->data(ChannelRole).toInt() != channel || !entry->data(ChannelRole).isValid())
        entry->setData(ChannelRole, channel);
    const QString text = name + QStringLiteral("  ") + value;
    if (entry->text() != text) {
        const bool wider = text.size() > entry->text().size();
        entry->setText(text);
        if (wider)
            updateGeometry();
    }
    if (entry->data(ColorRole).toUInt() != color || !entry->data(ColorRole).isValid()) {
        entry->setData(ColorRole, color);
        entry->setIcon(Swatch(color));
    }
    if (!entry->data(ShownRole).isValid() || entry->data(ShownRole).toBool() != shown) {
        entry->setData(ShownRole, shown);
        entry->setForeground(shown ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text));
        QFont font = entry->font();
        font.setStrikeOut(!shown);
        entry->setFont(font);
    }
}

void TLegend::SetEntries(int entries)
{
    while (count() > std::max(entries, 0))
        delete takeItem(count() - 1);
}

int TLegend::ChannelOf(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry && entry->data(ChannelRole).isValid() ? entry->data(ChannelRole).toInt() : -1;
}

void TLegend::mousePressEvent(QMouseEvent *event)
{
    pressedChannel_ = -1;
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position().toPoint();
        if (const QListWidgetItem *entry = itemAt(pressedAt_))
            pressedChannel_ = ChannelOf(row(entry));
    }
    QListWidget::mousePressEvent(event);
}

// Past the drag distance a pressed entry is dragged, not clicked.
void TLegend::mouseMoveEvent(QMouseEvent *event)
{
    if (pressedChannel_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    const int channel = pressedChannel_;
    pressedChannel_ = -1;
    const QListWidgetItem *entry = itemAt(pressedAt_);
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(QLatin1String(ChannelMime), QByteArray::number(channel));
    drag->setMimeData(data);
    if (entry) {
        // The entry itself goes with the pointer.
        const QRect area = visualItemRect(entry);
        drag->setPixmap(viewport()->grab(area));
        drag->setHotSpot(pressedAt_ - area.topLeft());
    }
    emit dragStarted(channel);
    drag->exec(Qt::MoveAction);
    emit dragEnded();
}

QSize TLegend::sizeHint() const
{
    const int entries = count() > 0 ? sizeHintForColumn(0) : fontMetrics().horizontalAdvance(QStringLiteral("channel  0.000"));
    const int width = entries + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 4;
    // Never more than a quarter of what holds it: in a small window the
    // chart keeps the room, and the entries are cut in the middle.
    const int most = parentWidget() ? std::max(MinimumWidth, parentWidget()->width() / 4) : 320;
    return {std::min(std::clamp(width, 100, 320), most), QListWidget::sizeHint().height()};
}

QSize TLegend::minimumSizeHint() const
{
    return {MinimumWidth, QListWidget::minimumSizeHint().height()};
}

}  // namespace Kymoplot
