#pragma once

#include <QWidget>

namespace Kymoplot {

// The value of each horizontal grid line of a chart beside it, at the line's
// row: the chart's grid lines lie from its top row to its bottom row, evenly.
class TGridAxis : public QWidget {
    Q_OBJECT

public:
    explicit TGridAxis(QWidget *parent = nullptr);

    // The values at the chart's top and bottom rows, and how many grid lines
    // it draws (1: the top one only).
    void SetScale(double top, double bottom, int lines);
    double Top() const { return top_; }
    double Bottom() const { return bottom_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // A grid value as the axis writes it: six significant digits, so that
    // the steps between round limits read as round numbers.
    static QString LineText(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double top_ = 10;    // the chart's Max
    double bottom_ = 1;  // the chart's Min
    int lines_ = 5;      // the chart's HGridCount
};

}  // namespace Kymoplot
