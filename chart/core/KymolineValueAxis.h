#pragma once

#include <kymoline/KymolineAxis.h>

namespace Kymoline {

// The value of each horizontal grid line of a chart, beside it at the line's
// row, following the range in view (Fit). Placed left of the chart, its
// labels stand against its right edge.
class KYMOLINE_EXPORT TKymolineValueAxis : public TKymolineAxis {
    Q_OBJECT

public:
    explicit TKymolineValueAxis(QWidget *parent = nullptr) : TKymolineAxis(parent) {}

    std::vector<TLabel> Labels() const override;
    // A value as the axis writes it: six significant digits, so that the
    // steps between round limits read as round numbers.
    static QString ValueText(double value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace Kymoline
