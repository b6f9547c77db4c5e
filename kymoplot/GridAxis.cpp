/*
 * Writes the chart's values beside its grid lines. SetScale keeps the range and the number of
 * lines and asks for a new layout and repaint, sizeHint makes room for the end labels, and
 * paintEvent draws one label a line from the top row down, with the text from LineText.
 */
#include "GridAxis.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Kymoplot {

TGridAxis::TGridAxis(QWidget *parent) : QWidget(parent) {}

QString TGridAxis::LineText(double value)
{
    if (std::abs(value) < 1e-12 * std::max(1.0, std::abs(value)))
        value = 0;  // -0 and the dust of a sum
    return QString::number(value, 'g', 6);
}

void TGridAxis::SetScale(double top, double bottom, int lines)
{
    if (top == top_ && bottom == bottom_ && lines == lines_)
        return;
    top_ = top;
    bottom_ = bottom;
    lines_ = lines;
    updateGeometry();  // the labels may be wider
    update();
}

QSize TGridAxis::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(QStringLiteral("-0.00000"));
    for (const double value : {top_, bottom_})
        width = std::max(width, metrics.horizontalAdvance(LineText(value)));
    return {width + 8, 4 * metrics.height()};
}

void TGridAxis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int rows = height() - 1;
    for (int i = 0; i < lines_; ++i) {
        const double part = lines_ > 1 ? double(i) / (lines_ - 1) : 0.0;
        const int y = lines_ > 1 ? int(i * (double(rows) / (lines_ - 1))) : 0;
        const QString text = LineText(top_ - (top_ - bottom_) * part);
        // Centred on its line, but inside the axis at the top and bottom.
        const int baseline = std::clamp(y + metrics.ascent() / 2, metrics.ascent(), height() - metrics.descent());
        painter.drawText(width() - 4 - metrics.horizontalAdvance(text), baseline, text);
    }
}

}  // namespace Kymoplot
