/*
 * Labels the horizontal grid lines of the chart with numbers that share one format. Labels
 * collects the values of the lines, ValueTexts chooses a notation and a digit count for the whole
 * set, and the texts are paired with the lines again by index. sizeHint and paintEvent both work
 * from these labels, so the width asked for follows the texts to be drawn.
 */
#include "KymolineValueAxis.h"

#include "CustomKymoline.h"

#include <QPainter>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>

namespace Kymoline {

QString TKymolineValueAxis::ValueText(double value)
{
    // Below 1 the limit is a plain 1e-12, so 5e-13 is written as 0; from 1 up the test cannot
    // hold. NaN and infinities fail it too and go on unchanged.
    if (std::abs(value) < 1e-12 * std::max(1.0, std::abs(value)))
        value = 0;  // -0 and the dust of a sum
    return QString::number(value, 'g', 6);
}

namespace {

// value with precision digits in format, as text.
QString Written(double value, std::chars_format format, int precision)
{
    // Large enough for the callers here: fixed notation is used below a million, with at most 12
    // decimals.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, format, precision);
    return QString::fromLatin1(text, written.ptr - text);
}

// The fewest digits (0 to 12) in format that give every value back to within
// tolerance.
int Digits(const std::vector<double> &values, std::chars_format format, double tolerance)
{
    // For 22.5 and 25 no decimals give back 22 for the first, off by 0.5, so one is tried and both
    // pass. An empty list passes at once with 0 digits.
    for (int digits = 0; digits < 12; ++digits) {
        const bool enough = std::all_of(values.begin(), values.end(), [&](double value) {
            const QByteArray text = Written(value, format, digits).toLatin1();
            double back = 0;
            std::from_chars(text.constData(), text.constData() + text.size(), back);
            return std::abs(back - value) <= tolerance;
        });
        if (enough)
            return digits;
    }
    return 12;
}

}  // namespace

QStringList TKymolineValueAxis::ValueTexts(const std::vector<double> &given)
{
    double largest = 0;
    for (const double value : given)
        if (std::isfinite(value))
            largest = std::max(largest, std::abs(value));
    // Within a billionth of the largest, values are the same: -0 and 0.30000000000000004 are not digits.
    const double tolerance = largest * 1e-9;
    std::vector<double> values;
    for (const double value : given)
        values.push_back(std::abs(value) <= tolerance ? 0.0 : value);
    // Infinities and NaN would fail the round trip at every precision and force 12 digits on the
    // other values, so they have no say in the count.
    std::vector<double> finite;
    std::copy_if(values.begin(), values.end(), std::back_inserter(finite), [](double v) { return std::isfinite(v); });
    const bool exponent = largest >= 1e6 || (largest > 0 && largest < 1e-4);
    const std::chars_format format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
    const int digits = Digits(finite, format, tolerance);
    QStringList texts;
    // One text for each given value, in the same order: Labels relies on it when it indexes texts
    // by line.
    for (const double value : values)
        texts << (std::isfinite(value) ? Written(value, format, digits) : ValueText(value));
    return texts;
}

std::vector<TKymolineAxis::TLabel> TKymolineValueAxis::Labels() const
{
    std::vector<TLabel> labels;
    if (const TCustomKymoline *chart = Chart()) {
        const std::vector<TCustomKymoline::TGridLine> lines = chart->ValueGridLines();
        std::vector<double> values;
        for (const TCustomKymoline::TGridLine &line : lines)
            values.push_back(line.Value);
        const QStringList texts = ValueTexts(values);
        for (std::size_t i = 0; i < lines.size(); ++i)
            labels.push_back({FromChart(QPoint(0, lines[i].At)).y(), texts[qsizetype(i)]});
    }
    return labels;
}

QSize TKymolineValueAxis::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // A least width, so that the hint doesn't shrink below it when the labels are short or there
    // are none.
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
