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
    // A value alone as the axis would write it: six significant digits.
    static QString ValueText(double value);
    // The values of an axis's lines in one format and precision: fixed with
    // as many decimals as the finest of them needs ("22.5", "25.0"), or,
    // where the largest is a million or more or under 0.0001, with an
    // exponent and as many digits as the finest needs ("1.3e+06",
    // "9.5e+05"). The dust of a sum (0.1 + 0.2) is not a digit.
    static QStringList ValueTexts(const std::vector<double> &values);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace Kymoline
