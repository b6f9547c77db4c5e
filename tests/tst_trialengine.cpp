/*
 * Runs batches of random trials through an engine that keeps two counters, the valid trials and
 * the successes among them, and checks the counts, the percentage made from them and the guards
 * near the top of 32 bits. Randomness enters through a seed source handed to the constructor, so a
 * counting source makes each run repeatable. Restore puts the counters at chosen values, which
 * lets the tests reach states that would take billions of trials. Since the trial counter starts
 * at 1 after Reset, the statistics subtract that 1 before they compare shares.
 */
#include "TrialEngine.h"

#include <QTest>
#include <limits>

namespace {

// Seeds 1, 2, 3, ...: deterministic statistics.
TTrialEngine::TSeedSource CountingSeeds()
{
    // The counter lives in the lambda's own capture, so two sources made here give the same
    // sequence independently of each other. mutable is needed because each call changes that copy.
    return [n = std::uint64_t{0}]() mutable { return ++n; };
}

constexpr std::uint32_t MaxCount = std::numeric_limits<std::uint32_t>::max();

}  // namespace

class TestTrialEngine : public QObject {
    Q_OBJECT

private slots:
    void resetStartsTheCountersAtOneAndZero()
    {
        TTrialEngine engine(CountingSeeds());
        // Sets both counters away from their starting values first, so the checks below show that
        // Reset really changes them.
        engine.Restore(500, 100);
        engine.Reset();
        QCOMPARE(engine.TrialCount(), 1u);
        QCOMPARE(engine.TriangleCount(), 0u);
        QCOMPARE(engine.Percentage(), 0.0f);
        QVERIFY(!engine.LimitReached());
    }

    void aBatchCountsOnlyValidTrials()
    {
        TTrialEngine engine(CountingSeeds());
        engine.Reset();
        QVERIFY(engine.RunTrialBatch());
        // About half of 1000 trials are valid; never more than all of them.
        QVERIFY(engine.TrialCount() > 1 + 400 && engine.TrialCount() < 1 + 600);
        QVERIFY(engine.TriangleCount() < engine.TrialCount());
    }

    void manyBatchesApproachAQuarter()
    {
        TTrialEngine engine(CountingSeeds());
        engine.Reset();
        const int batches = 2000;  // 2 million trials
        for (int i = 0; i < batches; ++i)
            engine.RunTrialBatch();
        const double valid = engine.TrialCount() - 1;
        const double offered = batches * double(TTrialEngine::BatchSize);
        // Binomial standard errors: 0.00035 for the valid share, 0.0004 for the success share.
        QVERIFY2(qAbs(valid / offered - 0.5) < 0.002, qPrintable(QString::number(valid / offered)));
        QVERIFY2(qAbs(engine.TriangleCount() / valid - 0.25) < 0.002,
                 qPrintable(QString::number(engine.TriangleCount() / valid)));
        // The tolerance is in percentage points: 0.2 here is the same width as the 0.002 on the
        // share above. The extra 1 in the trial count shifts the result far less than that.
        QVERIFY2(qAbs(engine.Percentage() - 25.0f) < 0.2f, qPrintable(QString::number(engine.Percentage())));
    }

    void sameSeedSameRun()
    {
        TTrialEngine first(CountingSeeds()), second(CountingSeeds());
        TTrialEngine other([] { return std::uint64_t{12345}; });
        for (int i = 0; i < 5; ++i) {
            first.RunTrialBatch();
            second.RunTrialBatch();
            other.RunTrialBatch();
        }
        QCOMPARE(first.TrialCount(), second.TrialCount());
        QCOMPARE(first.TriangleCount(), second.TriangleCount());
        // Another seed may happen to match in one counter, so a difference in either is enough.
        QVERIFY(first.TrialCount() != other.TrialCount() || first.TriangleCount() != other.TriangleCount());
    }

    void clockSeedsNeverRepeat()
    {
        TTrialEngine::TSeedSource seeds = TTrialEngine::ClockSeedSource();
        std::uint64_t previous = seeds();
        for (int i = 0; i < 100000; ++i) {
            const std::uint64_t seed = seeds();
            // Strictly greater, so even calls that fall within one tick of the clock must give
            // different seeds.
            QVERIFY(seed > previous);
            previous = seed;
        }
    }

    void percentageIsSinglePrecision_data()
    {
        QTest::addColumn<uint>("trials");
        QTest::addColumn<uint>("triangles");
        QTest::addColumn<float>("percentage");
        QTest::newRow("a third") << 3u << 1u << float(100.0L / 3);
        QTest::newRow("a quarter") << 4000u << 1000u << 25.0f;
        // 100 * 1000000001 does not fit in 32 bits, so a product taken in the counters' own type
        // would wrap and give a wrong percentage.
        QTest::newRow("large counts stay exact") << 4000000000u << 1000000001u << float(100000000100.0L / 4000000000.0L);
    }
    void percentageIsSinglePrecision()
    {
        QFETCH(uint, trials);
        QFETCH(uint, triangles);
        QFETCH(float, percentage);
        TTrialEngine engine(CountingSeeds());
        engine.Restore(trials, triangles);
        QCOMPARE(engine.Percentage(), percentage);
    }

    void limit_data()
    {
        QTest::addColumn<uint>("trials");
        QTest::addColumn<bool>("reached");
        QTest::newRow("one below") << 4293167294u << false;
        // The threshold counts as reached. It lies 1800000 below the greatest count, so this limit
        // is reported long before a batch is refused.
        QTest::newRow("at the threshold") << 4293167295u << true;
        QTest::newRow("far above") << MaxCount << true;
    }
    void limit()
    {
        QFETCH(uint, trials);
        QFETCH(bool, reached);
        TTrialEngine engine(CountingSeeds());
        engine.Restore(trials, 0);
        QCOMPARE(engine.LimitReached(), reached);
    }

    // The counter never wraps: a batch that could pass 4294967295 does not run.
    void overflowGuard_data()
    {
        QTest::addColumn<uint>("trials");
        QTest::addColumn<bool>("runs");
        // The guard assumes that all 1000 trials may be valid: MaxCount - 1000 + 1000 just fits,
        // while starting one higher could wrap to 0.
        QTest::newRow("room for a whole batch") << MaxCount - 1000 << true;
        QTest::newRow("one short of a batch") << MaxCount - 999 << false;
        QTest::newRow("at the top") << MaxCount << false;
    }
    void overflowGuard()
    {
        QFETCH(uint, trials);
        QFETCH(bool, runs);
        TTrialEngine engine(CountingSeeds());
        engine.Restore(trials, 7);
        QCOMPARE(engine.RunTrialBatch(), runs);
        if (runs)
            QVERIFY(engine.TrialCount() > trials);
        else
            QCOMPARE(engine.TrialCount(), trials);
        // A wrapped counter would come out smaller than where it started.
        QVERIFY(engine.TrialCount() >= trials);  // did not wrap
    }
};

// The tests need no application object, so this main makes none. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TestTrialEngine)
#include "tst_trialengine.moc"
