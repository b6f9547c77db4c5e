// The clock's columns as traces: the same trace whatever was drawn before
// (its columns are kept from frame to frame), and the joins across gaps,
// silences and the picture's edges.
#include "TimeMapping.h"

#include <QTest>
#include <cmath>
#include <random>

using namespace Kymoline;

namespace {

TChannelWindow Window(const TChannelHistory &history, int width, double span, double end, double gap = 0)
{
    TChannelWindow window;
    window.History = &history;
    window.Width = width;
    window.End = end;
    window.TimeSpan = span;
    window.GapTime = gap;
    return window;
}

QString Describe(const TSpanTrace &trace)
{
    QStringList parts;
    for (const auto &run : trace.Runs)
        parts << QStringLiteral("%1:%2-%3").arg(run.X).arg(run.Top).arg(run.Bottom);
    for (const auto &line : trace.Lines)
        parts << QStringLiteral("(%1,%2)-(%3,%4)").arg(line.X0).arg(line.Y0).arg(line.X1).arg(line.Y1);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

class TestTimeMapping : public QObject {
    Q_OBJECT

private slots:
    // A mapping that drew the channel at many right edges as its values came
    // (some edges inside a column that later values fill, some after the
    // oldest values left) draws what a new one draws.
    void keptColumnsChangeNothing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("steady");
        QTest::newRow("all kept, irregular") << 100000 << false;
        QTest::newRow("the oldest leaving, irregular") << 700 << false;
        QTest::newRow("the oldest leaving, steady") << 700 << true;
    }
    void keptColumnsChangeNothing()
    {
        QFETCH(int, length);
        QFETCH(bool, steady);
        TChannelHistory history;
        history.SetLength(length);
        const TRowScale scale(99, 0, 200, 0);
        TTimeMapping kept;
        std::mt19937 random(11);
        double time = 100;
        TSpanTrace traced, fresh;
        for (int k = 0; k < 6000; ++k) {
            time += steady ? 0.001 : double(random() % 4) * 0.0007;
            const double value = k % 211 == 0 ? std::nan("") : k % 37 == 0 ? 190 : 100 + 50 * std::sin(k * 0.01);
            QVERIFY(history.Push(0, value, time));
            if (k % 23 != 0)
                continue;
            // An edge now, one inside the newest values, one further back.
            for (const double end : {time, time - 0.0013 * double(random() % 7), time - 0.7}) {
                kept.Trace(Window(history, 120, 1.0, end), scale, traced);
                TTimeMapping().Trace(Window(history, 120, 1.0, end), scale, fresh);
                if (Describe(traced) != Describe(fresh))
                    QFAIL(qPrintable(QStringLiteral("value %1, end %2:\n kept  %3\n fresh %4")
                                         .arg(k)
                                         .arg(end, 0, 'g', 17)
                                         .arg(Describe(traced), Describe(fresh))));
            }
        }
    }

    // Joins, on a picture of 10 columns a second wide: values a column
    // apart reach each other; further apart a line joins them unless a NaN
    // or more than GapTime lies between; the values just outside the picture
    // lead into and out of it; nothing comes after the newest.
    void joins_data()
    {
        QTest::addColumn<QList<QPointF>>("points");  // time, value
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("trace");
        using P = QList<QPointF>;
        // Scale: 100 rows for 0..99, value v on row 99 - v.
        QTest::newRow("adjacent columns reach") << P{{0.05, 10}, {0.15, 20}} << 0.95 << 0.0 << "0:89-89 1:79-89";
        QTest::newRow("a line between columns apart") << P{{0.05, 10}, {0.55, 20}} << 0.95 << 0.0
                                                     << "0:89-89 5:79-79 (0,89)-(5,79)";
        QTest::newRow("further apart than the gap time") << P{{0.05, 10}, {0.55, 20}} << 0.95 << 0.3 << "0:89-89 5:79-79";
        QTest::newRow("as far apart as the gap time") << P{{0.05, 10}, {0.55, 20}} << 0.95 << 0.5
                                                     << "0:89-89 5:79-79 (0,89)-(5,79)";
        QTest::newRow("a NaN between") << P{{0.05, 10}, {0.35, qQNaN()}, {0.55, 20}} << 0.95 << 0.0 << "0:89-89 5:79-79";
        QTest::newRow("a column from least to greatest")
            << P{{0.51, 10}, {0.52, 60}, {0.53, 5}, {0.54, 30}} << 0.95 << 0.0 << "5:39-94";
        QTest::newRow("in from the left edge") << P{{-0.45, 10}, {0.25, 80}} << 0.95 << 0.0 << "2:19-19 (-5,89)-(2,19)";
        QTest::newRow("out at the right edge") << P{{0.25, 80}, {1.45, 10}} << 0.95 << 0.0 << "2:19-19 (2,19)-(14,89)";
        QTest::newRow("across the whole picture") << P{{-0.45, 10}, {1.45, 10}} << 0.95 << 0.0 << "(-5,89)-(14,89)";
        QTest::newRow("nothing after the newest") << P{{0.25, 80}} << 0.95 << 0.0 << "2:19-19";
        QTest::newRow("seven years of silence before") << P{{-2e8, 10}, {0.05, 10}} << 0.95 << 0.0
                                                << "0:89-89 (-1073741824,89)-(0,89)";
    }
    void joins()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, end);
        QFETCH(double, gap);
        TChannelHistory history;
        for (const QPointF &p : points)
            QVERIFY(history.Push(0, p.y(), p.x()));
        TSpanTrace trace;
        TTimeMapping().Trace(Window(history, 10, 1.0, end, gap), TRowScale(99, 0, 99, 0), trace);
        QTEST(Describe(trace), "trace");
    }
};

QTEST_APPLESS_MAIN(TestTimeMapping)
#include "tst_timemapping.moc"
