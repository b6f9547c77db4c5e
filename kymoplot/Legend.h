#pragma once

#include <QListWidget>

namespace Kymoplot {

// A channel after another: its colour, its name and its newest value. A
// click on an entry asks for the channel to be hidden or shown; a hidden
// channel's entry is greyed.
class TLegend : public QListWidget {
    Q_OBJECT

public:
    explicit TLegend(QWidget *parent = nullptr);

    // Entry channel, made with those before it as needed. Writes only what changed.
    void SetEntry(int channel, QRgb color, const QString &name, const QString &value, bool shown);
    int Entries() const { return count(); }

    // As wide as its widest entry (within bounds, and at most a quarter of
    // its parent's width), so the chart keeps the rest.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggled(int channel);

private:
    static constexpr int MinimumWidth = 48;
};

}  // namespace Kymoplot
