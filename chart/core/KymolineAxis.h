#pragma once

#include <kymoline/Export.h>

#include <QPointer>
#include <QWidget>
#include <vector>

namespace Kymoline {

class TCustomKymoline;

// What both axis widgets share: a chart to follow, bound with SetChart and
// placed by the program in its layout. The axis repaints after the chart
// painted when its labels changed; it reads the chart through its public
// calls and lines its labels up with the chart's grid wherever the two
// stand in their window.
class KYMOLINE_EXPORT TKymolineAxis : public QWidget {
    Q_OBJECT

public:
    // A label: where it stands along the axis (a row or a column of the
    // axis) and its text.
    struct TLabel {
        int At = 0;
        QString Text;
        bool operator==(const TLabel &) const = default;
    };

    ~TKymolineAxis() override;
    // The chart followed (none by default); null lets it go.
    void SetChart(TCustomKymoline *chart);
    TCustomKymoline *Chart() const { return watched_ ? chart_ : nullptr; }
    // The labels as the axis draws them now.
    virtual std::vector<TLabel> Labels() const = 0;

protected:
    explicit TKymolineAxis(QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Labels(), or none when they could not be worked out (said later).
    std::vector<TLabel> SafeLabels() const;
    // A point of the chart in the axis's coordinates.
    QPoint FromChart(QPoint point) const;

private:
    // Repaints when the chart's labels changed since last time, or moved.
    void Follow(bool moved);

    // The chart as a QObject while it lives: a guard that never casts, so
    // that the events of a chart being destroyed are only compared with it.
    QPointer<QObject> watched_;
    TCustomKymoline *chart_ = nullptr;
    std::vector<TLabel> shown_;  // the labels last painted
    bool following_ = false;     // a Follow() is on its way
};

}  // namespace Kymoline
