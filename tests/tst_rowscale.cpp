/*
 * Checks the mapping from a value to a pixel row, where min falls on the bottom row and max on the
 * top one. Rows worked out by hand pin the formula down, and then Expected, which computes it
 * directly, is compared with TRowScale on both sides of the limit between looked-up and computed
 * scales. Clamping and the cache that hands out scales are tested apart from that.
 */
#include <kymoline/private/RowScale.h>

#include <QTest>
#include <cmath>

using namespace Kymoline;

namespace {

// The mapping by its definition, one value at a time.
int Expected(int span, int min, int max, int first, int value)
{
    // A flat scale would divide by zero below, so every value goes to the bottom row.
    if (max == min)
        return span + first;
    const long double h = span;
    // The difference is taken in long long because INT_MAX - INT_MIN does not fit an int. With max
    // below min, q is negative, and min still lands on the bottom row.
    const long double q = h / (static_cast<long long>(max) - min);
    return TruncToInt(h - q * (static_cast<long long>(value) - min)) + first;
}

}  // namespace

class TestRowScale : public QObject {
    Q_OBJECT

private slots:
    void knownRows_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("241 high: Max on the top row") << 240 << 0 << 100 << 0;
        QTest::newRow("241 high: 25 on row 180") << 240 << 0 << 25 << 180;
        QTest::newRow("241 high: Min on the bottom row") << 240 << 0 << 0 << 240;
        QTest::newRow("181 high, rows from 1: Max") << 179 << 1 << 100 << 1;
        // 179 - 1.79 * 50 is 89.5, which is cut to 89 before first is added, giving 90.
        QTest::newRow("181 high, rows from 1: 50") << 179 << 1 << 50 << 90;
        QTest::newRow("181 high, rows from 1: Min") << 179 << 1 << 0 << 180;
        QTest::newRow("above the scale") << 240 << 0 << 150 << -120;
        // The exact row would be above five billion, so the result stops at INT_MAX, and adding
        // first must not wrap it round.
        QTest::newRow("far below the scale saturates") << 240 << 1 << INT_MIN << INT_MAX;
    }
    void knownRows()
    {
        QFETCH(int, span);
        QFETCH(int, first);
        QFETCH(int, value);
        QFETCH(int, row);
        QCOMPARE(TRowScale(span, 0, 100, first).Row(value), row);
    }

    // Narrow scales are looked up, wide ones computed: both give the rows of the definition.
    void tableMatchesDefinition_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("0..100") << 0 << 100;
        QTest::newRow("negative") << -37 << 12;
        // Both ends count, so this scale has exactly TableLimit values and the next entry one
        // more.
        QTest::newRow("largest looked up") << 5 << 5 + int(TRowScale::TableLimit) - 1;
        QTest::newRow("computed") << 5 << 5 + int(TRowScale::TableLimit);
        QTest::newRow("whole int range") << INT_MIN << INT_MAX;
        QTest::newRow("flat") << 7 << 7;
        QTest::newRow("upside down") << 50 << 10;
    }
    void tableMatchesDefinition()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        for (int span : {0, 1, 179, 240})
            for (int first : {0, 1}) {
                const TRowScale scale(span, min, max, first);
                // The loop runs in long long because three below INT_MIN is no int; such values
                // are skipped. Scales with fewer than 1000 steps are tried value by value, and
                // wider ones in about 500 strides.
                for (long long v = std::min(min, max) - 3LL; v <= std::max(min, max) + 3LL;
                     v += std::max(1LL, (std::llabs(static_cast<long long>(max) - min)) / 500)) {
                    if (v < INT_MIN || v > INT_MAX)
                        continue;
                    QCOMPARE(scale.Row(int(v)), Expected(span, min, max, first, int(v)));
                }
            }
    }

    // A clamping scale puts values beyond the range on its edges, also when
    // a program has set Min above Max (the fuzzer's find: a clamp whose
    // bounds were the wrong way round); in double as in extended precision.
    void clampingScale_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QList<int>>("rows");  // of -5, 0, 50.5, 100, 1000, inf
        // 50.5 gives 240 - 121.2 = 118.8, cut to 118. With the ends swapped it gives 240 - 118.8 =
        // 121.2, so 121, and the values beyond the range change edges.
        QTest::newRow("extended") << 0 << 100 << true << QList<int>{240, 240, 118, 0, 0, 0};
        QTest::newRow("double") << 0 << 100 << false << QList<int>{240, 240, 118, 0, 0, 0};
        QTest::newRow("min above max") << 100 << 0 << true << QList<int>{0, 0, 121, 240, 240, 240};
        QTest::newRow("min above max, double") << 100 << 0 << false << QList<int>{0, 0, 121, 240, 240, 240};
    }
    void clampingScale()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, extended);
        QFETCH(QList<int>, rows);
        const TRowScale scale(240, min, max, 0, true, extended);
        QList<int> got;
        for (double v : {-5.0, 0.0, 50.5, 100.0, 1000.0, double(INFINITY)})
            got << scale.Row(v);
        QCOMPARE(got, rows);
    }

    void cacheRebuildsOnChange()
    {
        TRowScaleCache cache;
        const auto first = cache.Get(240, 0, 100, 0, false);
        QCOMPARE(first->Row(25), 180);
        // This compares the handles and not the rows: equal arguments must give back the same
        // scale. The calls below change max, span and first in turn, each giving a new row for 25:
        // 240 - 30, 120 - 15, and one more.
        QCOMPARE(cache.Get(240, 0, 100, 0, false), first);
        QCOMPARE(cache.Get(240, 0, 200, 0, false)->Row(25), 210);
        QCOMPARE(cache.Get(120, 0, 200, 0, false)->Row(25), 105);
        QCOMPARE(cache.Get(120, 0, 200, 1, false)->Row(25), 106);
        QCOMPARE(first->Row(25), 180);  // a scale handed out outlives the rebuild
    }
};

QTEST_APPLESS_MAIN(TestRowScale)
#include "tst_rowscale.moc"
