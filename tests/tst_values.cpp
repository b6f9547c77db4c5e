// Values as text and the fitted scale: plain tables, no widgets.
#include "ScaleFit.h"
#include "ValueText.h"

#include <QTest>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <cstdlib>
#include <limits>
#include <string>

using namespace Kymoline;

namespace {

// The length comes from FormatValue's result, so the string does not depend on a terminating zero
// in the buffer. A length of 0 gives an empty string, which is how "no value" appears.
std::string Text(double value)
{
    char text[ValueTextSize];
    return std::string(text, std::size_t(FormatValue(value, text)));
}

}  // namespace

// Tables fix exact results for chosen inputs; the random sweep and the extremes check rules that
// must hold whatever limits FitRange picks.
class TestValues : public QObject {
    Q_OBJECT

private slots:
    // What the CSV, the hint and the accessible text write, and that it
    // reads back (strtod) as the same double.
    void valueText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 42.0 << "42";
        QTest::newRow("negative integer") << -7.0 << "-7";
        QTest::newRow("zero") << 0.0 << "0";
        // Zero and negative zero compare equal, so the sign has to survive in the text itself.
        QTest::newRow("negative zero") << -0.0 << "-0";
        QTest::newRow("two decimals") << 23.64 << "23.64";
        // The shortest digits that read back as the same double are expected: 16 for a third, 17
        // for DBL_MAX, but just 5 characters for 23.64.
        QTest::newRow("a third") << 1.0 / 3 << "0.3333333333333333";
        QTest::newRow("large integer") << 123456789012.0 << "123456789012";
        QTest::newRow("2^53 + 2") << 9007199254740994.0 << "9007199254740994";
        QTest::newRow("1e300") << 1e300 << "1e+300";
        QTest::newRow("DBL_MAX") << DBL_MAX << "1.7976931348623157e+308";
        QTest::newRow("-DBL_MAX") << -DBL_MAX << "-1.7976931348623157e+308";
        QTest::newRow("denormal") << 5e-324 << "5e-324";
        QTest::newRow("small") << 0.001 << "0.001";
        QTest::newRow("inf") << double(INFINITY) << "inf";
        QTest::newRow("-inf") << -double(INFINITY) << "-inf";
    }
    void valueText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const std::string written = Text(value);
        QCOMPARE(QString::fromStdString(written), text);
        const double back = std::strtod(written.c_str(), nullptr);
        // The == below would accept 0 for -0, so the sign bit is compared separately. The == is
        // exact on purpose: a tolerance would hide a lost last digit.
        QCOMPARE(std::signbit(back), std::signbit(value));
        QVERIFY(back == value);
    }
    // NaN cannot be a row of the table above, since it is not equal even to itself and the
    // read-back check would fail.
    void noValueWritesNothing() { QCOMPARE(Text(std::nan("")), std::string()); }

    // Round limits around the values with a margin; a single value and the
    // extremes of a double still give a finite range that holds them.
    void fitRange_data()
    {
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("greatest");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::newRow("0 to 100") << 0.0 << 100.0 << -10.0 << 110.0;
        QTest::newRow("sensor") << 1000.2 << 1009.7 << 999.0 << 1011.0;
        // The values span 2.2; a tenth of that beyond each end is -3.52 and -0.88, and the
        // expected limits are the round numbers just outside, -3.6 and -0.8.
        QTest::newRow("negative") << -3.3 << -1.1 << -3.6 << -0.8;
        QTest::newRow("one value") << 23.64 << 23.64 << 21.0 << 26.5;
        // A single value has no width to take a margin from, and at zero its size gives none
        // either, so the range needs a height from elsewhere.
        QTest::newRow("zero alone") << 0.0 << 0.0 << -1.2 << 1.2;
        QTest::newRow("millions") << 1e6 << 3e6 << 8e5 << 3.2e6;
    }
    void fitRange()
    {
        QFETCH(double, least);
        QFETCH(double, greatest);
        QFETCH(double, bottom);
        QFETCH(double, top);
        const auto [low, high] = FitRange(least, greatest);
        // The tolerance grows with the limit but stays at 1e-9 for limits below 1, so a limit of 0
        // can still be compared.
        QVERIFY2(std::fabs(low - bottom) <= 1e-9 * std::max(1.0, std::fabs(bottom)), qPrintable(QString::number(low, 'g', 17)));
        QVERIFY2(std::fabs(high - top) <= 1e-9 * std::max(1.0, std::fabs(top)), qPrintable(QString::number(high, 'g', 17)));
        // Strict on both sides: with no grid to satisfy, the values may not touch the edges.
        QVERIFY(low < least && greatest < high);
    }
    // Fitted to a grid of divisions, every line stands on a multiple of a
    // round step (1, 2, 2.5 or 5 times a power of ten), and the range holds
    // the values without wasting much of the height; a margin is kept where
    // it costs no larger step.
    void fitRangeToTheGrid_data()
    {
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("greatest");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("top");
        QTest::newRow("0 to 100 in 4") << 0.0 << 100.0 << 4 << 0.0 << 100.0;
        QTest::newRow("sensor in 4") << 1000.2 << 1009.7 << 4 << 1000.0 << 1010.0;
        // 10 / 9 = 1.11 needs a step of 2, so the grid is 18 high and has 8 to spare. That is
        // shared out as 2 below and 6 above, with 998 = 499 * 2 still a multiple of the step.
        QTest::newRow("sensor in 9, with a margin") << 1000.0 << 1010.0 << 9 << 998.0 << 1016.0;
        QTest::newRow("ADC in 4") << 0.02 << 3.28 << 4 << 0.0 << 4.0;
        QTest::newRow("negative in 5") << -3.3 << -1.1 << 5 << -3.5 << -1.0;
        QTest::newRow("millions in 4") << 950000.0 << 1.3e6 << 4 << 9e5 << 1.3e6;
        QTest::newRow("one value in 4") << 23.64 << 23.64 << 4 << 20.0 << 28.0;
        // The exception to the round step: the one division is 140 high, and -130 is no multiple
        // of that. Multiples of 140 would put a line on zero, which a single division around zero
        // cannot have.
        QTest::newRow("around zero in 1") << -120.5 << 2.35 << 1 << -130.0 << 10.0;
    }
    void fitRangeToTheGrid()
    {
        QFETCH(double, least);
        QFETCH(double, greatest);
        QFETCH(int, divisions);
        QFETCH(double, bottom);
        QFETCH(double, top);
        const auto [low, high] = FitRange(least, greatest, divisions);
        QVERIFY2(std::fabs(low - bottom) <= 1e-9 * std::max(1.0, std::fabs(bottom)), qPrintable(QString::number(low, 'g', 17)));
        QVERIFY2(std::fabs(high - top) <= 1e-9 * std::max(1.0, std::fabs(top)), qPrintable(QString::number(high, 'g', 17)));
    }
    void fitRangeToTheGridAlways()
    {
        // A fixed seed makes the 20000 cases the same in every run, so a failure can be repeated.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> exponent(-6, 9), unit(-1, 1);
        for (int n = 0; n < 20000; ++n) {
            const double scale = std::pow(10.0, exponent(random));
            double least = unit(random) * scale, greatest = least + std::fabs(unit(random)) * scale;
            // Gives 1 to 10, so the division by it below cannot meet a zero.
            const int divisions = 1 + int(random() % 10);
            const auto [bottom, top] = FitRange(least, greatest, divisions);
            const double step = (top - bottom) / divisions;
            // The small addition keeps a step such as 1000 from falling to the power below when
            // its logarithm comes out a hair under 3. A step of 25 gives power 10 and factor 2.5.
            // Factor 10 is accepted too, for a step that still lands just under a power of ten.
            const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            const double factor = step / power;
            constexpr double factors[] = {1.0, 2.0, 2.5, 5.0, 10.0};
            const bool round = std::any_of(std::begin(factors), std::end(factors),
                                           [&](double f) { return std::fabs(factor - f) < 1e-6; });
            const double multiple = bottom / step;
            if (divisions == 1 && least < 0 && greatest > 0)
                continue;  // a single division cannot stand on both sides of zero
            QVERIFY2(round && std::fabs(multiple - std::round(multiple)) < 1e-6 * std::max(1.0, std::fabs(multiple)),
                     qPrintable(QStringLiteral("%1..%2 in %3: %4..%5").arg(least).arg(greatest).arg(divisions).arg(bottom).arg(top)));
            // Equality is allowed here, unlike in fitRange: 0 to 100 in 4 stays exactly 0 to 100.
            QVERIFY(bottom <= least && greatest <= top);
            // One division is left out because it can need far more room: 9 to 11 fits no round
            // step below 20, which is ten times its width. Nearly equal values are left out
            // because even a lone value gets a real height, as 23.64 gets 20 to 28.
            if (divisions >= 2 && greatest - least > 1e-3 * scale)
                QVERIFY2(top - bottom <= 6 * (greatest - least),
                         qPrintable(QStringLiteral("%1..%2 in %3: %4..%5").arg(least).arg(greatest).arg(divisions).arg(bottom).arg(top)));
        }
    }

    void fitRangeOfExtremes()
    {
        // The width of the first pair overflows a double to infinity, and a tenth of 5e-324
        // underflows to 0, so a plain width or margin fails at both ends.
        for (const auto &[least, greatest] : {std::pair{-DBL_MAX, DBL_MAX}, std::pair{DBL_MAX, DBL_MAX},
                                              std::pair{-DBL_MAX, -DBL_MAX}, std::pair{5e-324, 5e-324}}) {
            const auto [low, high] = FitRange(least, greatest);
            QVERIFY(std::isfinite(low) && std::isfinite(high));
            // Equality has to be allowed, as no finite double lies beyond DBL_MAX; low < high
            // still rules out an empty range.
            QVERIFY(low <= least && greatest <= high && low < high);
        }
    }
};

// No application object is created, which suffices because these tests use plain functions.
QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
