#pragma once

#include <uKymoline.h>

#include <QObject>
#include <vector>

namespace Kymoplot {

// One X axis for several charts: when one is paused, resumed, scrolled back,
// moved or zoomed on the clock (its keys, its wheel, the program), the others
// follow it.
class TSharedAxis : public QObject {
    Q_OBJECT

public:
    explicit TSharedAxis(QObject *parent = nullptr) : QObject(parent) {}

    void SetCharts(const std::vector<TKymoline *> &charts);
    // The others take leader's window: its time span, and paused where it
    // stands (the time at its right edge, or the samples back), or live.
    void Follow(TKymoline *leader);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FollowSoon(TKymoline *leader);

    std::vector<TKymoline *> charts_;
    bool following_ = false;  // the others are being moved: their signals are not followed
};

}  // namespace Kymoplot
