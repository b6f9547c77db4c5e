/*
 * Turns the chart's vertical grid lines into text centred under them. Labels asks the chart for
 * its lines afresh on each call and maps each into the axis's own coordinates with FromChart;
 * without a chart the list is empty. paintEvent then draws the labels in one pass, carrying
 * forward the first free column.
 */
#include "KymolineTimeAxis.h"

#include "CustomKymoline.h"

#include <QPainter>
#include <algorithm>

namespace Kymoline {

std::vector<TKymolineAxis::TLabel> TKymolineTimeAxis::Labels() const
{
    std::vector<TLabel> labels;
    const TCustomKymoline *chart = Chart();
    if (!chart)
        return labels;
    const bool clock = chart->XAxis() == TCustomKymoline::TXAxis::Time;
    const double step = chart->TimeGridStep();
    for (const TCustomKymoline::TGridLine &line : chart->XGridLines())
        labels.push_back({FromChart(QPoint(line.At, 0)).x(),
                          clock ? chart->TimeString(line.Value, step) : TCustomKymoline::ValueString(line.Value)});
    return labels;
}

QSize TKymolineTimeAxis::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) * 2, metrics.height() + 4};
}

// Labels that would overlap the one before are left out.
void TKymolineTimeAxis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    int free = 0;  // the first column a label may take
    for (const TLabel &label : SafeLabels()) {
        const int wide = metrics.horizontalAdvance(label.Text);
        // The max with 0 keeps the clamp's bounds in order when the text is wider than the axis.
        // With width 200, a label 40 wide at 195 would start at 175 and is moved to 160.
        const int left = std::clamp(label.At - wide / 2, 0, std::max(0, width() - wide));
        if (left < free)
            continue;
        painter.drawText(left, 2 + metrics.ascent(), label.Text);
        free = left + wide + metrics.horizontalAdvance(QLatin1Char(' '));
    }
}

}  // namespace Kymoline
