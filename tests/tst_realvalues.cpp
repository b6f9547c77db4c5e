// Real values, gaps, Span's envelope, the range policies and 64 channels, in
// both editions, on what reaches the screen and on the CSV.
#include "ChannelPalette.h"
#include "EditionWindow.h"
#include "Numerics.h"
#include "Pixels.h"

#include <kymoline/RangeError.h>

#include <QAccessible>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cfloat>
#include <cmath>
#include <functional>

using namespace Kymoline;

namespace {

const double NoValue = std::nan("");

// The rows anywhere in the picture that hold the colour.
QList<int> AllRowsOf(const QImage &image, TColor color)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (!ColumnsOf(image, y, color).isEmpty())
            rows << y;
    return rows;
}

// A feed's values taken in: waits for the chart's next frames.
void WaitForReceived(TCustomKymoline *chart, int channel, int count)
{
    QTRY_VERIFY_WITH_TIMEOUT(channel <= chart->LastChannel() && chart->History().Received(channel) >= count, 10000);
}

QStringList CsvLines(TCustomKymoline *chart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("values.csv"));
    if (!chart->SaveValues(file))
        qFatal("%s", qPrintable(chart->SaveError()));
    QFile csv(file);
    csv.open(QIODevice::ReadOnly);
    return QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// CIELAB of an sRGB colour, for how far apart two colours look.
std::array<double, 3> Lab(QRgb rgb)
{
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(qRed(rgb)), g = linear(qGreen(rgb)), b = linear(qBlue(rgb));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double LabDistance(QRgb a, QRgb b)
{
    const auto p = Lab(a), q = Lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

}  // namespace

class TestRealValues : public QObject {
    Q_OBJECT

private slots:
    // The chart tells a real value from a whole one per stored value, with an
    // integer round trip instead of std::trunc; it must agree with trunc on
    // every kind of double, and cast nothing out of an integer's range.
    void fractionOrNaN_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("minus zero") << -0.0;
        QTest::newRow("a half") << 0.5;
        QTest::newRow("minus a half") << -0.5;
        QTest::newRow("whole") << 123456789.0;
        QTest::newRow("last fraction below 2^52") << 0x1p52 - 0.5;
        QTest::newRow("last fraction above -2^52") << -0x1p52 + 0.5;
        QTest::newRow("2^52") << 0x1p52;
        QTest::newRow("2^53 + 2") << 0x1p53 + 2;
        QTest::newRow("2^63, beyond a long long") << 0x1p63;
        QTest::newRow("-2^64") << -0x1p64;
        QTest::newRow("DBL_MAX") << DBL_MAX;
        QTest::newRow("-DBL_MAX") << -DBL_MAX;
        QTest::newRow("denormal") << DBL_TRUE_MIN;
        QTest::newRow("infinity") << HUGE_VAL;
        QTest::newRow("minus infinity") << -HUGE_VAL;
        QTest::newRow("NaN") << NoValue;
    }
    void fractionOrNaN()
    {
        QFETCH(double, value);
        QCOMPARE(IsFractionOrNaN(value), value != std::trunc(value));
    }

    // A value comes back as it went in: the CSV and the accessible text
    // write the same shortest text, a whole number as an integer, and NaN is
    // an empty cell and "no value".
    void valuesComeBackExactly_data() { EditionRows(); }
    void valuesComeBackExactly()
    {
        TEditionWindow w(EditionOfRow());
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);
        const double values[] = {23.64, 42, NoValue, -0.5, 1e300, 5e-324, 0.1 + 0.2, -DBL_MAX};
        for (double v : values)
            w.Chart->AddPoint(0, v, QStringLiteral("sensor"));
        w.Chart->AddPoint(1, 7, QStringLiteral("count"));
        QCOMPARE(CsvLines(w.Chart), QStringList({"sensor,count", "23.64,", "42,", ",", "-0.5,", "1e+300,", "5e-324,",
                                                 "0.30000000000000004,", "-1.7976931348623157e+308,7"}));
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(w.Chart);
        QCOMPARE(chart->child(0)->text(QAccessible::Value), QStringLiteral("-1.7976931348623157e+308"));
        w.Chart->AddPoint(0, NoValue, QStringLiteral("sensor"));
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("sensor: no value"));
        w.Chart->AddPoint(0, 23.64, QStringLiteral("sensor"));
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("sensor: 23.64"));
    }

    // NaN breaks the trace: no line reaches across the gap, and the values
    // on both sides are still drawn.
    void aGapHasNoLineAcrossIt_data() { EditionRows(); }
    void aGapHasNoLineAcrossIt()
    {
        TEditionWindow w(EditionOfRow(), 100);
        const int step = w.Chart->width() / 50;  // the tick spacing: sample k lies at width - k step
        for (double v : {50.0, 50.0, 50.0, 50.0, 50.0, NoValue, 50.0, 50.0})
            w.Chart->AddPoint(0, v, QString());
        const QImage screen = w.Screen();
        const int row = w.Row(50), gap = w.Chart->width() - 2 * step;  // the NaN, two back
        for (int x = gap - step + 1; x < gap + step; ++x)
            QVERIFY2(!IsColor(screen, x, row, clRed), qPrintable(QStringLiteral("x = %1").arg(x)));
        QVERIFY(IsColor(screen, gap + step + step / 2, row, clRed));  // the newer side
        QVERIFY(IsColor(screen, gap - step - step / 2, row, clRed));  // the older side
    }

    // A value alone between gaps is a dot.
    void aValueBetweenGapsIsADot_data() { EditionRows(); }
    void aValueBetweenGapsIsADot()
    {
        TEditionWindow w(EditionOfRow(), 100);
        w.Fill(0, NoValue);
        for (double v : {80.0, NoValue, NoValue})
            w.Chart->AddPoint(0, v, QString());
        const QImage screen = w.Screen();
        const int x = w.Chart->width() - 2 * (w.Chart->width() / 50);
        QCOMPARE(RowsOf(screen, x, clRed), QList<int>{w.Row(80)});
        QCOMPARE(AllRowsOf(screen, clRed), QList<int>{w.Row(80)});
    }

    // A million samples across the width, a single high and a single low
    // among them: each column is drawn from its least to its greatest value,
    // so both stay in sight; the flat line of the rest is there too.
    void aSpikeStaysVisibleAmongAMillion_data() { EditionRows(); }
    void aSpikeStaysVisibleAmongAMillion()
    {
        TEditionWindow w(EditionOfRow(), 100);
        w.Chart->setHistoryLength(1000000);
        w.Chart->setSpan(1000000);
        const auto feed = w.Chart->OpenFeed();
        for (int i = 0; i < 1000000; ++i)
            QVERIFY(feed->Push(0, i == 400000 ? 100 : i == 700001 ? 0 : 50));
        WaitForReceived(w.Chart, 0, 1000000);
        const QImage screen = w.Screen();
        const QList<int> top = ColumnsOf(screen, w.Row(100), clRed), bottom = ColumnsOf(screen, w.Row(0), clRed);
        QCOMPARE(top.size(), 1);
        QCOMPARE(bottom.size(), 1);
        const int width = w.Chart->width();
        // A column holds the samples of a bucket, drawn where its newest lies.
        QVERIFY2(std::abs(top[0] - int(0.4 * (width - 1))) <= 2, qPrintable(QString::number(top[0])));
        QVERIFY2(std::abs(bottom[0] - int(0.7 * (width - 1))) <= 2, qPrintable(QString::number(bottom[0])));
        QCOMPARE(ColumnsOf(screen, w.Row(50), clRed).size(), width);
        QCOMPARE(feed->Dropped(), 0u);
    }

    // The traces are kept from frame to frame (a wide Span's columns and
    // runs, a tick grid's rows): a chart that drew every value as it came,
    // and every change after, shows what a chart given all of it at once
    // shows: live, scrolled back, with a value arriving while scrolled back,
    // on another scale, width, window and history length, once the oldest
    // values have gone, and cleared and filled again.
    void tracePictureDoesNotDependOnFrames_data() { EditionRows("wide", "wide span", "tick grid"); }
    void tracePictureDoesNotDependOnFrames()
    {
        QFETCH(bool, wide);
        using TStep = std::function<void(TCustomKymoline *)>;
        const std::vector<std::pair<const char *, TStep>> steps = {
            {"live",
             [wide](TCustomKymoline *chart) {
                 chart->setHistoryLength(1500);
                 chart->setSpan(wide ? 1200 : 0);
                 chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
                 for (int i = 0; i < 4000; ++i)
                     chart->AddPoint(i % 3, i % 97 == 0 ? NoValue : 50 + 40 * std::sin(i * 0.01) + (i % 7), QString());
             }},
            {"scrolled back", [](TCustomKymoline *chart) { chart->setScrollBack(250); }},
            {"a value while scrolled back", [](TCustomKymoline *chart) { chart->AddPoint(1, 75, QString()); }},
            {"another scale",
             [](TCustomKymoline *chart) {
                 chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);
                 chart->setMax(80);
             }},
            {"narrower", [](TCustomKymoline *chart) { chart->setGeometry(0, 0, chart->width() - 37, chart->height()); }},
            {"another window",
             [wide](TCustomKymoline *chart) {
                 if (wide)
                     chart->setSpan(700);
                 else
                     chart->setHTickCount(60);
             }},
            {"a shorter history", [](TCustomKymoline *chart) { chart->setHistoryLength(1300); }},
            {"resumed", [](TCustomKymoline *chart) { chart->setPaused(false); }},
            {"the oldest gone",
             [](TCustomKymoline *chart) {
                 for (int i = 0; i < 900; ++i)
                     chart->AddPoint(i % 2, 30 + (i % 11), QString());
             }},
            {"cleared and filled again unseen",  // as many values as before, on the same scale
             [](TCustomKymoline *chart) {
                 const int pushed = int(chart->History().Pushed(0));
                 chart->hide();
                 chart->Clear();
                 for (int i = 0; i < pushed; ++i)
                     chart->AddPoint(0, 60.5 + (i % 5), QString());
                 chart->show();
             }},
        };
        TEditionWindow live(EditionOfRow(), 100);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            steps[k].second(live.Chart);
            TEditionWindow once(EditionOfRow(), 100);
            once.Chart->hide();
            for (std::size_t j = 0; j <= k; ++j)
                steps[j].second(once.Chart);
            once.Chart->show();
            QVERIFY2(live.Chart->Picture() == once.Chart->Picture(), steps[k].first);
        }
    }

    // A span wider than the history draws what the history holds, from the
    // left edge to the right one; spans out of range are refused.
    void spanBeyondTheHistory_data() { EditionRows(); }
    void spanBeyondTheHistory()
    {
        TEditionWindow w(EditionOfRow(), 100);
        w.Chart->setSpan(500);  // history 100
        for (int i = 0; i < 100; ++i)
            w.Chart->AddPoint(0, 20 + (i % 2) * 40, QString());
        const QImage screen = w.Screen();
        QVERIFY(!RowsOf(screen, 0, clRed).isEmpty());
        QVERIFY(!RowsOf(screen, w.Chart->width() - 1, clRed).isEmpty());
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setSpan(-1));
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setSpan(TCustomKymoline::MaxHistoryLength + 1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Span -5 refused")));
        QVERIFY(w.Chart->setProperty("Span", -5));
        QCOMPARE(w.Chart->Span(), 500);
    }

    // Under Raise (the default) AddPoint raises for a value beyond Min..Max;
    // a feed's value is stored, counted and drawn on the edge. Under Clip a
    // point is stored and drawn on the edge too.
    void valuesBeyondTheRange_data() { EditionRows(); }
    void valuesBeyondTheRange()
    {
        TEditionWindow w(EditionOfRow(), 100);
        QCOMPARE(w.Chart->RangePolicy(), TCustomKymoline::TRangePolicy::Raise);
        w.Fill(0, 50);
        try {
            w.Chart->AddPoint(0, 100.5, QString());
            QFAIL("no error");
        } catch (const ERangeError &error) {
            QCOMPARE(error.Message(), QStringLiteral("Point value out of range (100.5)"));
        }
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPoint(0, double(INFINITY), QString()));
        QCOMPARE(w.Chart->History().Back(0, 0), 50.0);

        const auto feed = w.Chart->OpenFeed();
        for (double v : {1e9, -double(INFINITY), 50.0})
            feed->Push(0, v);
        QTRY_COMPARE(w.Chart->OutOfRange(), 2u);
        QCOMPARE(w.Chart->History().Back(0, 2), 1e9);
        const int step = w.Chart->width() / 50, right = w.Chart->width();
        QImage screen = w.Screen();
        QVERIFY(RowsOf(screen, right - 2 * step, clRed).contains(w.Row(100)));
        QVERIFY(RowsOf(screen, right - step, clRed).contains(w.Row(0)));

        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);
        w.Chart->AddPoint(0, 300, QString());
        w.Chart->AddPoint(0, 50, QString());
        QCOMPARE(w.Chart->OutOfRange(), 3u);
        QVERIFY(RowsOf(w.Screen(), right - step, clRed).contains(w.Row(100)));
    }

    // A real range (an ADC's -0.5 to 3.3 V): Raise checks against it, Clip
    // draws on its edges, and the whole Min and Max read the numbers just
    // outside it; a range that is not one changes nothing.
    void realRange_data() { EditionRows(); }
    void realRange()
    {
        TEditionWindow w(EditionOfRow(), 100);
        w.Chart->setRange(-0.5, 3.3);
        QCOMPARE(w.Chart->RangeMin(), -0.5);
        QCOMPARE(w.Chart->RangeMax(), 3.3);
        QCOMPARE(w.Chart->Min(), -1);
        QCOMPARE(w.Chart->Max(), 4);
        QCOMPARE(w.Chart->ViewRange(), std::make_pair(-0.5, 3.3));
        QVERIFY(w.Chart->ShowsRealValues());
        w.Chart->AddPoint(0, 3.3, QString());
        w.Chart->AddPoint(0, -0.5, QString());
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPoint(0, 3.31, QString()));
        QCOMPARE(w.Chart->History().Pushed(0), 2);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);
        w.Chart->AddPoint(0, 3.31, QString());
        QCOMPARE(w.Chart->OutOfRange(), 1u);
        // 3.3 and the clipped 3.31 on the top edge, -0.5 on the bottom one
        // (on -1..4 the top would lie 14 % down).
        const int h = w.Chart->height();
        const QList<int> rows = AllRowsOf(w.Screen(), clRed);
        QVERIFY2(!rows.isEmpty() && rows.first() <= 2 && rows.last() >= h - 2,
                 qPrintable(QStringLiteral("%1..%2").arg(rows.value(0)).arg(rows.value(rows.size() - 1))));

        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setRange(2, 1));
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setRangeMin(std::nan("")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("RangeMax inf refused")));
        QVERIFY(w.Chart->setProperty("RangeMax", double(INFINITY)));
        QCOMPARE(w.Chart->RangeMax(), 3.3);
        QVERIFY(w.Chart->setProperty("RangeMin", 0.0));
        QCOMPARE(w.Chart->Min(), 0);
        // The whole numbers write the real range too.
        w.Chart->setMax(5);
        QCOMPARE(w.Chart->RangeMax(), 5.0);
        QCOMPARE(w.Chart->ViewRange(), std::make_pair(0.0, 5.0));
        QVERIFY(!w.Chart->ShowsRealValues() || w.Chart->RangePolicy() != TCustomKymoline::TRangePolicy::Raise);
    }

    // Fit scales to the values in view: a trace far above Min..Max comes
    // back inside, with round limits a little beyond its values.
    void fitBringsTheTraceInside_data() { EditionRows(); }
    void fitBringsTheTraceInside()
    {
        TEditionWindow w(EditionOfRow(), 100);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        for (int i = 0; i < 100; ++i)
            w.Chart->AddPoint(0, i % 2 ? 1010.0 : 1000.0, QString());
        // Round limits on the grid's divisions (9 of 2 in the full edition,
        // 10 of 1 in the direct one, where the values fill it edge to edge).
        QCOMPARE(w.Chart->ViewRange(), IsFull(EditionOfRow()) ? std::make_pair(998.0, 1016.0) : std::make_pair(1000.0, 1010.0));
        const QList<int> rows = AllRowsOf(w.Screen(), clRed);
        const int h = w.Chart->height();
        QVERIFY(!rows.isEmpty());
        QVERIFY2(rows.first() >= 0 && rows.first() <= h / 3, qPrintable(QString::number(rows.first())));
        QVERIFY2(rows.last() > h - h / 8 && rows.last() < h, qPrintable(QString::number(rows.last())));
        QCOMPARE(w.Chart->Min(), 0);  // the program's range stays
        QCOMPARE(w.Chart->Max(), 100);
        QCOMPARE(w.Chart->OutOfRange(), 0u);
    }

    // The window follows scroll-back at any span: Fit shows where it stands.
    void fitFollowsTheWindowBack()
    {
        TEditionWindow w(Editions[0], 100);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        w.Chart->setHistoryLength(1000);
        w.Chart->setSpan(100);
        const auto feed = w.Chart->OpenFeed();
        for (int i = 0; i < 1000; ++i)
            feed->Push(0, i);
        WaitForReceived(w.Chart, 0, 1000);
        QCOMPARE(w.Chart->ViewRange(), std::make_pair(880.0, 1060.0));  // 900..999 in 9 steps of 20
        w.Chart->setScrollBack(500);
        QCOMPARE(w.Chart->ViewRange(), std::make_pair(380.0, 560.0));  // 400..499
    }

    // 64 channels, each in its palette colour; the 47 colours after the
    // classic 17 differ from each other and from those, and stand out on black.
    void sixtyFourChannels()
    {
        TEditionWindow w(Editions[0], 100);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);  // no zeros before the first value
        for (int i = 0; i < TCustomKymoline::MaxChannels; ++i)
            for (int k = 0; k < 2; ++k)
                w.Chart->AddPoint(i, i + 1, QStringLiteral("c%1").arg(i));
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPoint(64, 1, QString()));
        w.Chart->setHTickCount(2);  // flat lines across the right half: value v on its own row
        const QImage screen = w.Screen();
        for (int i = 0; i < TCustomKymoline::MaxChannels; ++i)
            QVERIFY2(screen.pixel(375, w.Row(i + 1)) == ColorToRgb(PaletteColor(i)), qPrintable(QString::number(i)));
        for (int i = 17; i < 64; ++i) {
            const QRgb color = ColorToRgb(PaletteColor(i));
            QVERIFY2(Lab(color)[0] >= 45, qPrintable(QString::number(i)));
            for (int j = 0; j < i; ++j)
                QVERIFY2(LabDistance(color, ColorToRgb(PaletteColor(j))) >= 22, qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        }
    }
};

QTEST_MAIN(TestRealValues)
#include "tst_realvalues.moc"
