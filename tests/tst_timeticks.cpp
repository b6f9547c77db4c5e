// The grid of a picture on the clock: round steps, lines fixed on the
// clock, and their labels.
#include "TimeTicks.h"

#include <QTest>
#include <cstdlib>
#include <ctime>

using namespace Kymoline;

class TestTimeTicks : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test function, so the zone is set before a label is made.
    // tzset makes the C library read TZ again; without UTC the expected wall clock texts would
    // depend on the machine.
    void initTestCase()
    {
        qputenv("TZ", "UTC");  // the wall clock's labels in a known zone
        tzset();
    }

    // The step is the smallest round one not below the least asked for. Up to 50 s the rows follow
    // 1, 2, 5 and their powers of ten; from a minute on they are whole minutes, hours or days, so
    // 200000 s gives 3 * 86400 = 259200.
    void step_data()
    {
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("step");
        QTest::newRow("a fraction of a millisecond") << 0.0003 << 0.0005;
        QTest::newRow("a millisecond exactly") << 0.001 << 0.001;
        QTest::newRow("just over a millisecond") << 0.0011 << 0.002;
        QTest::newRow("0.3 s") << 0.3 << 0.5;
        QTest::newRow("0.6 s") << 0.6 << 1.0;
        QTest::newRow("7 s") << 7.0 << 10.0;
        QTest::newRow("45 s") << 45.0 << 50.0;
        QTest::newRow("55 s: a minute, not 100 s") << 55.0 << 60.0;
        QTest::newRow("100 s: two minutes") << 100.0 << 120.0;
        QTest::newRow("1000 s: half an hour") << 1000.0 << 1800.0;
        QTest::newRow("4000 s: two hours") << 4000.0 << 7200.0;
        QTest::newRow("50000 s: a day") << 50000.0 << 86400.0;
        QTest::newRow("200000 s: three days") << 200000.0 << 259200.0;
    }
    void step()
    {
        QFETCH(double, least);
        QTEST(TTimeTicks::Step(least), "step");
    }

    // Lines are the whole multiples of the step within the window, both ends included: from -2.5
    // with a step of 1 the first is -2.
    void lines_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<QList<double>>("lines");
        QTest::newRow("across zero") << -2.5 << 3.0 << 1.0 << QList<double>{-2, -1, 0, 1, 2, 3};
        QTest::newRow("both ends on lines") << 0.0 << 10.0 << 5.0 << QList<double>{0, 5, 10};
        QTest::newRow("quarters") << 0.25 << 0.75 << 0.25 << QList<double>{0.25, 0.5, 0.75};
        QTest::newRow("none between") << 0.1 << 0.9 << 1.0 << QList<double>{};
        QTest::newRow("an empty window") << 3.0 << 2.0 << 1.0 << QList<double>{};
        // This window would hold about 1e12 lines; the result is empty, not a shortened list.
        QTest::newRow("too many to draw") << 0.0 << 1e9 << 1e-3 << QList<double>{};
    }
    void lines()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        const std::vector<double> lines = TTimeTicks::Lines(from, to, step);
        QTEST(QList<double>(lines.begin(), lines.end()), "lines");
    }

    // The step sets the decimals: 0.05 needs two, 0.001 three, whole seconds none. The wall clock
    // stops at three, even for a step of 1e-6.
    void labels_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("wallClock");
        QTest::newRow("hundredths") << 1700000000.36 << 0.05 << "1700000000.36 s" << "22:13:20.36";
        QTest::newRow("whole seconds") << 1700000003.0 << 1.0 << "1700000003 s" << "22:13:23";
        QTest::newRow("milliseconds") << 1700000000.001 << 0.001 << "1700000000.001 s" << "22:13:20.001";
        // At three decimals .9996 becomes 1.000, and the carry has to reach the seconds: 20 turns
        // to 21 in both texts, not "20.1000" or "20.000".
        QTest::newRow("rounded up to the next second") << 1700000000.9996 << 0.001 << "1700000001.000 s"
                                                       << "22:13:21.000";
        QTest::newRow("microseconds: the clock shows milliseconds") << 1700000000.5 << 1e-6 << "1700000000.500000 s"
                                                                    << "22:13:20.500";
        // 1700006400 is a whole number of days since the epoch, 19676 * 86400, hence midnight in
        // UTC.
        QTest::newRow("hours") << 1700006400.0 << 3600.0 << "1700006400 s" << "00:00:00";
        // Plain formatting of -0.0 would print "-0"; the label must drop the sign.
        QTest::newRow("minus zero") << -0.0 << 1.0 << "0 s" << "00:00:00";
    }
    void labels()
    {
        QFETCH(double, time);
        QFETCH(double, step);
        QTEST(QString::fromStdString(TTimeTicks::ElapsedText(time, step)), "elapsed");
        QTEST(QString::fromStdString(TTimeTicks::WallClockText(time, step)), "wallClock");
    }
};

QTEST_APPLESS_MAIN(TestTimeTicks)
#include "tst_timeticks.moc"
