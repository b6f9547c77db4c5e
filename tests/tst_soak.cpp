// A whole run of the trial engine, from Reset to its stop limit: about 4.3
// billion trials in some 8.6 million batches.
#include "TrialEngine.h"

#include <QTest>
#include <limits>

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void wholeRunToTheLimit()
    {
        TTrialEngine engine;
        engine.Reset();
        std::uint32_t trials = engine.TrialCount(), triangles = engine.TriangleCount();
        std::uint64_t batches = 0;
        bool sound = true;
        while (!engine.LimitReached()) {
            QVERIFY(engine.RunTrialBatch());
            ++batches;
            // Counters only grow, by at most a batch, and never wrap.
            sound &= engine.TrialCount() >= trials && engine.TrialCount() - trials <= TTrialEngine::BatchSize &&
                     engine.TriangleCount() >= triangles && engine.TriangleCount() - triangles <= TTrialEngine::BatchSize &&
                     engine.TriangleCount() <= engine.TrialCount();
            trials = engine.TrialCount();
            triangles = engine.TriangleCount();
        }
        QVERIFY(sound);
        QVERIFY(batches > 8'000'000);
        QVERIFY(engine.TrialCount() >= TTrialEngine::StopThreshold);
        QVERIFY(std::abs(engine.Percentage() - 25.0f) < 0.01f);

        // Every later Start runs one batch, until the next could wrap the counter.
        int ran = 0;
        while (engine.RunTrialBatch()) {
            QVERIFY(engine.TrialCount() >= trials);
            trials = engine.TrialCount();
            QVERIFY(++ran < 10'000);
        }
        QVERIFY(engine.TrialCount() > std::numeric_limits<std::uint32_t>::max() - TTrialEngine::BatchSize);
        const std::uint32_t last = engine.TrialCount();
        for (int start = 0; start < 100; ++start)
            QVERIFY(!engine.RunTrialBatch());
        QCOMPARE(engine.TrialCount(), last);
        QVERIFY(engine.LimitReached());
    }
};

QTEST_APPLESS_MAIN(TestSoak)
#include "tst_soak.moc"
