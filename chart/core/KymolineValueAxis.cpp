#include "KymolineValueAxis.h"

#include "CustomKymoline.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Kymoline {

QString TKymolineValueAxis::ValueText(double value)
{
    if (std::abs(value) < 1e-12 * std::max(1.0, std::abs(value)))
        value = 0;  // -0 and the dust of a sum
    return QString::number(value, 'g', 6);
}

std::vector<TKymolineAxis::TLabel> TKymolineValueAxis::Labels() const
{
    std::vector<TLabel> labels;
    if (const TCustomKymoline *chart = Chart())
        for (const TCustomKymoline::TGridLine &line : chart->ValueGridLines())
            labels.push_back({FromChart(QPoint(0, line.At)).y(), ValueText(line.Value)});
    return labels;
}

QSize TKymolineValueAxis::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(QStringLiteral("-0.00000"));
    for (const TLabel &label : SafeLabels())
        width = std::max(width, metrics.horizontalAdvance(label.Text));
    return {width + 8, 4 * metrics.height()};
}

void TKymolineValueAxis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    for (const TLabel &label : SafeLabels()) {
        // Centred on its line, but inside the axis at the top and bottom.
        const int baseline =
            std::clamp(label.At + metrics.ascent() / 2, metrics.ascent(), height() - metrics.descent());
        painter.drawText(width() - 4 - metrics.horizontalAdvance(label.Text), baseline, label.Text);
    }
}

}  // namespace Kymoline
