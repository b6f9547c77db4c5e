// Which values a picture on the clock shows in which column: tables of
// times, the time at the right edge, the seconds across and the width.
#include "TimeBuckets.h"

#include <QTest>

using namespace Kymoline;

namespace {

// Each time is one product, k * step, so rounding does not pile up as it would in a running sum.
// With a step of 1 a value's index equals its time, which makes the expected ranges easy to read.
QList<double> Steps(int count, double step)
{
    QList<double> times;
    for (int k = 0; k < count; ++k)
        times << k * step;
    return times;
}

// Dividing by 100 gives the double nearest to each hundredth, the same one a decimal literal
// gives, so the last of 100 times equals the 0.99 the test passes as the right edge.
QList<double> Hundredths(int count)
{
    QList<double> times;
    for (int k = 0; k < count; ++k)
        times << k / 100.0;
    return times;
}

// "x:from-to" a bucket, oldest first.
QString Text(const std::vector<TTimeBuckets::TBucket> &buckets)
{
    QStringList parts;
    // To is one past the last value: "0:0-50" means values 0 to 49 in column 0. No buckets give an
    // empty string.
    for (const TTimeBuckets::TBucket &b : buckets)
        parts << QStringLiteral("%1:%2-%3").arg(b.X).arg(b.From).arg(b.To);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

class TestTimeBuckets : public QObject {
    Q_OBJECT

private slots:
    void inView_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<int>("kept");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("buckets");
        // Ten seconds over 10 columns make a column 1 s wide. The edge 9.5 lies in bucket 9, which
        // takes the last column, so time 0 in bucket 0 lands nine columns further left, in column
        // 0.
        QTest::newRow("a value a column") << Steps(10, 1) << 100 << 9.5 << 10.0 << 10
                                          << "0:0-1 1:1-2 2:2-3 3:3-4 4:4-5 5:5-6 6:6-7 7:7-8 8:8-9 9:9-10";
        // Columns 4 to 7 get no entry at all, not an entry with an empty range.
        QTest::newRow("a silence leaves its columns empty")
            << QList<double>{0, 1, 2, 7, 8} << 100 << 8.0 << 10.0 << 10 << "1:0-1 2:1-2 3:2-3 8:3-4 9:4-5";
        QTest::newRow("many values a column") << Hundredths(100) << 100 << 0.99 << 1.0 << 2 << "0:0-50 1:50-100";
        QTest::newRow("values after the right edge are out of view")
            << Steps(10, 1) << 100 << 4.5 << 10.0 << 10 << "5:0-1 6:1-2 7:2-3 8:3-4 9:4-5";
        QTest::newRow("a value at the right edge is in view") << Steps(10, 1) << 100 << 4.0 << 10.0 << 10
                                                               << "5:0-1 6:1-2 7:2-3 8:3-4 9:4-5";
        // The edge lies in bucket 19, so column 0 is bucket 10. From and To still count from the
        // first value pushed.
        QTest::newRow("values left of the window are out of view")
            << Steps(20, 1) << 100 << 19.0 << 10.0 << 10
            << "0:10-11 1:11-12 2:12-13 3:13-14 4:14-15 5:15-16 6:16-17 7:17-18 8:18-19 9:19-20";
        QTest::newRow("equal times share a column") << QList<double>{1, 1, 1, 2} << 100 << 3.0 << 4.0 << 4
                                                    << "1:0-3 2:3-4";
        // 0.3 / 0.1 rounds up to 2.9999999999999996, and 3 * 0.1 to just
        // above 0.3: the edges decide, and 0.3 lies before bucket 3's.
        QTest::newRow("an edge the division rounds across") << QList<double>{0.3} << 100 << 0.35 << 1.0 << 10
                                                            << "8:0-1";
        // A ring of 5 has dropped values 0 to 4; those left keep their numbers 5 to 9 and are not
        // renumbered from 0.
        QTest::newRow("only the values the ring keeps") << Steps(10, 1) << 5 << 9.0 << 10.0 << 10
                                                        << "5:5-6 6:6-7 7:7-8 8:8-9 9:9-10";
        QTest::newRow("nothing stored") << QList<double>{} << 100 << 5.0 << 10.0 << 10 << "";
        QTest::newRow("the right edge before every value") << Steps(5, 1) << 100 << -0.5 << 10.0 << 10 << "";
    }
    void inView()
    {
        QFETCH(QList<double>, times);
        QFETCH(int, kept);
        QFETCH(double, end);
        QFETCH(double, span);
        QFETCH(int, width);
        TTimeRing ring(kept);
        for (double t : times)
            QVERIFY(ring.Push(t));
        QTEST(Text(TTimeBuckets(span, width).InView(ring, end)), "buckets");
    }

    // Moving the right edge on by whole columns moves every bucket left by
    // as many and keeps what each holds: a kept column stays valid.
    void bucketsStayAsThePictureMoves()
    {
        // The times run to about 137 s, past both right edges near 100 s, so the second picture
        // has stored values to show in its new columns.
        TTimeRing ring(10000);
        for (int k = 0; k < 10000; ++k)
            QVERIFY(ring.Push(k * 0.0137));
        const TTimeBuckets buckets(20.0, 400);  // 0.05 s a column
        const std::vector<TTimeBuckets::TBucket> before = buckets.InView(ring, buckets.Edge(2000));
        const std::vector<TTimeBuckets::TBucket> after = buckets.InView(ring, buckets.Edge(2007));
        // Guards the loop below, which would pass without checking anything if the picture came
        // back empty. With a value every 0.0137 s, a column of 0.05 s holds three or four.
        QVERIFY(before.size() > 300);
        for (const TTimeBuckets::TBucket &b : before) {
            // Buckets are matched by number, which is fixed on the clock, since X shifts with the
            // right edge.
            const auto moved = std::find_if(after.begin(), after.end(), [&](const auto &a) { return a.Bucket == b.Bucket; });
            // The edge moves on by 7 buckets, so columns 0 to 6 of the first picture have left the
            // second one.
            if (b.X >= 7 && b.Bucket < 2000) {  // the right edge's bucket was still filling
                QVERIFY(moved != after.end());
                QCOMPARE(moved->X, b.X - 7);
                QCOMPARE(moved->From, b.From);
                QCOMPARE(moved->To, b.To);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestTimeBuckets)
#include "tst_timebuckets.moc"
