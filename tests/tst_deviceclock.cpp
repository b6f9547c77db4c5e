// A device's times on the plot's axis: kept while they go on, re-based when
// the device's clock goes back, the arrival time for a line without one.
#include "DeviceClock.h"

#include <QTest>
#include <cmath>

using Kymoplot::TDeviceClock;

class TestDeviceClock : public QObject {
    Q_OBJECT

private slots:
    // Each row: a line's time field and when it came; the axis time it gets.
    void times_data()
    {
        QTest::addColumn<QList<double>>("fields");    // NaN: the line has none
        QTest::addColumn<QList<double>>("received");  // seconds after the start
        QTest::addColumn<QList<double>>("axis");
        QTest::addColumn<int>("rebased");
        QTest::addColumn<int>("missing");
        const double none = std::nan("");
        QTest::newRow("a steady clock, kept as it is") << QList<double>{1000, 1010, 1010, 1020} << QList<double>{0, 0.01, 0.02, 0.03}
                                                       << QList<double>{1, 1.01, 1.01, 1.02} << 0 << 0;
        QTest::newRow("a millis() wrap, re-based onto the arrival gap")
            << QList<double>{4294967000, 4294967290, 5, 15} << QList<double>{0, 0.29, 0.31, 0.32}
            << QList<double>{4294967, 4294967.29, 4294967.31, 4294967.32} << 1 << 0;
        QTest::newRow("a line without its time, at the time it came")
            << QList<double>{1000, none, 1200} << QList<double>{0, 0.1, 0.2} << QList<double>{1, 1.1, 1.2} << 0 << 1;
        QTest::newRow("a device just behind the arrival after a line without a time")
            << QList<double>{1000, none, 1050, 1300} << QList<double>{0, 0.1, 0.11, 0.3}
            << QList<double>{1, 1.1, 1.1, 1.3} << 0 << 1;
        QTest::newRow("two resets") << QList<double>{50000, 100, 50, 60} << QList<double>{0, 1, 3, 3.5}
                                    << QList<double>{50, 51, 53, 53.01} << 2 << 0;
    }
    void times()
    {
        QFETCH(QList<double>, fields);
        QFETCH(QList<double>, received);
        QFETCH(QList<double>, axis);
        TDeviceClock clock(1000);  // milliseconds
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const double got = clock.Map(fields[i], received[i]);
            QVERIFY2(std::abs(got - axis[i]) < 1e-6, qPrintable(QStringLiteral("line %1: %2").arg(i).arg(got, 0, 'f', 6)));
        }
        QTEST(int(clock.Rebased()), "rebased");
        QTEST(int(clock.Missing()), "missing");
    }

    // A device's printed milliseconds come out as the seconds one would
    // write: 1130 ms is 1.13 s, bit for bit.
    void printedTimesStayExact()
    {
        TDeviceClock clock(1000);
        for (int ms = 1000; ms < 3000; ++ms)
            QVERIFY(clock.Map(ms, 0) == double(ms) / 1000);  // exactly: QCOMPARE forgives doubles
        QVERIFY(clock.Map(1130 + 2000, 0) == 3.13);
    }
};

QTEST_APPLESS_MAIN(TestDeviceClock)
#include "tst_deviceclock.moc"
