#include "Legend.h"

#include <QPixmap>
#include <QScrollBar>

namespace Kymoplot {

namespace {

constexpr int ShownRole = Qt::UserRole;
constexpr int ColorRole = Qt::UserRole + 1;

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
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { emit toggled(row(item)); });
}

void TLegend::SetEntry(int channel, QRgb color, const QString &name, const QString &value, bool shown)
{
    while (count() <= channel)
        addItem(new QListWidgetItem);
    QListWidgetItem *entry = item(channel);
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
