// Feeds: values from other threads, taken once a frame, none lost without a
// count, whatever happens to the chart. Run under ThreadSanitizer too.
#include "ChartFixture.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <kymoline/ErrorDisplay.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace Kymoline;

namespace {

std::vector<double> Counting(int n, double offset = 0)
{
    std::vector<double> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        values[std::size_t(i)] = offset + i;
    return values;
}

// The newest `count` values of a channel, oldest first.
std::vector<double> Newest(const TCustomKymoline *chart, int channel, int count)
{
    std::vector<double> values;
    for (int k = count - 1; k >= 0; --k)
        values.push_back(chart->History().Back(channel, k));
    return values;
}

}  // namespace

class TestFeed : public QObject {
    Q_OBJECT

private slots:
    // A feed clears a channel in order with its values: those before go,
    // those after stay, the other channels keep theirs; the picture is the
    // one of a chart that never had them. The chart's own call does the same;
    // an index that is no channel's changes nothing; paused stays paused.
    void clearChannel()
    {
        TChartWindow cleared, fresh;
        for (TChartWindow *w : {&cleared, &fresh}) {
            w->Chart->setMin(-50);
            w->Chart->setMax(150);
        }
        const auto feed = cleared.Chart->OpenFeed(64);
        for (const double value : {60.0, 70.0, 80.0})
            feed->Push(0, value);
        feed->Push(1, 10);
        QVERIFY(feed->ClearChannel(0));
        feed->Push(0, 40);
        feed->Push(1, 20);
        cleared.Chart->TakeFeeds();
        QCOMPARE(cleared.Chart->History().Received(0), 1);
        QCOMPARE(cleared.Chart->History().Back(0, 0), 40.0);
        QCOMPARE(Newest(cleared.Chart, 1, 2), (std::vector<double>{10, 20}));
        fresh.Chart->AddPoint(0, 40, QString());
        fresh.Chart->AddPoint(1, 10, QString());
        fresh.Chart->AddPoint(1, 20, QString());
        QVERIFY(cleared.Picture() == fresh.Picture());

        cleared.Chart->setPaused(true);
        cleared.Chart->ClearChannel(1);
        cleared.Chart->ClearChannel(7);
        cleared.Chart->ClearChannel(-1);
        QVERIFY(cleared.Chart->Paused());
        QCOMPARE(cleared.Chart->History().Received(1), 0);
        QCOMPARE(cleared.Chart->History().ChannelCount(), 2);
        QCOMPARE(cleared.Chart->History().Back(0, 0), 40.0);
    }

    // Four producers at once, a feed and a channel each: every value arrives
    // once and in order, and nothing is dropped.
    void severalProducers()
    {
        TChartWindow w;
        constexpr int Producers = 4, Values = 200000;
        w.Chart->setHistoryLength(Values);
        std::vector<std::thread> threads;
        for (int t = 0; t < Producers; ++t)
            threads.emplace_back([feed = w.Chart->OpenFeed(), t] {
                for (int i = 0; i < Values; ++i)
                    while (!feed->Push(t, t * 1e6 + i))  // a full ring refuses, counted; try again
                        std::this_thread::yield();
            });
        for (std::thread &thread : threads)
            thread.join();
        for (int t = 0; t < Producers; ++t) {
            QTRY_VERIFY_WITH_TIMEOUT(w.Chart->LastChannel() >= t && w.Chart->History().Received(t) == Values, 10000);
            QCOMPARE(Newest(w.Chart, t, Values), Counting(Values, t * 1e6));
        }
    }

    // A row gives value i to channel i, NaN a gap; captions come from the
    // producer's thread too.
    void rowsAndCaptions()
    {
        TChartWindow w;
        const auto feed = w.Chart->OpenFeed();
        std::thread([feed] {
            feed->SetCaption(1, QStringLiteral("pressure"));
            for (int i = 0; i < 3; ++i) {
                const double row[] = {double(i), 10.5 + i, std::nan("")};
                feed->PushRow(row);
            }
        }).join();
        QTRY_COMPARE(w.Chart->LastChannel(), 2);
        QTRY_COMPARE(w.Chart->History().Received(0), 3);
        QCOMPARE(w.Chart->ChannelItem(1)->Caption(), QStringLiteral("pressure"));
        QTemporaryDir dir;
        QVERIFY(w.Chart->SaveValues(dir.filePath(QStringLiteral("v.csv"))));
        QFile csv(dir.filePath(QStringLiteral("v.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), QByteArray("\"\",pressure,\"\"\r\n0,10.5,\r\n1,11.5,\r\n2,12.5,\r\n"));
    }

    // What a feed refuses it counts: a full ring, a channel out of range, a
    // row too long (all of it); an empty row does nothing.
    void refusedValuesAreCounted()
    {
        TChartWindow w;
        QCOMPARE(w.Chart->OpenFeed(0)->Capacity(), 2u);
        QCOMPARE(w.Chart->OpenFeed(5)->Capacity(), 8u);
        const auto feed = w.Chart->OpenFeed(8);
        QCOMPARE(feed->Capacity(), 8u);
        int accepted = 0;
        for (int i = 0; i < 20; ++i)
            accepted += feed->Push(0, i);
        QCOMPARE(accepted, 8);
        QCOMPARE(feed->Dropped(), 12u);
        QVERIFY(!feed->Push(64, 1));
        QVERIFY(!feed->Push(-1, 1));
        QVERIFY(feed->PushRow({}));
        QCOMPARE(feed->Dropped(), 14u);
        QTRY_COMPARE(w.Chart->History().Back(0, 0), 7.0);  // the chart took what fitted
        const std::vector<double> tooLong(65, 1.0), widest(64, 2.0);
        QVERIFY(!feed->PushRow(tooLong));
        QCOMPARE(feed->Dropped(), 14u + 65u);
        const auto wide = w.Chart->OpenFeed();
        QVERIFY(wide->PushRow(widest));
        QTRY_COMPARE(w.Chart->LastChannel(), 63);
        QCOMPARE(wide->Dropped(), 0u);

        // HasRoom tells a producer whether a push would fit, and drops nothing.
        const auto small = w.Chart->OpenFeed(4);
        QVERIFY(small->HasRoom(4));
        QVERIFY(!small->HasRoom(5));
        QVERIFY(small->PushRow(std::vector<double>(3, 1.0)));
        QVERIFY(small->HasRoom(1));
        QVERIFY(!small->HasRoom(2));
        QCOMPARE(small->Dropped(), 0u);

        // A closed feed keeps no names for a chart that will never take them.
        small->Close();
        small->SetCaption(0, QStringLiteral("late"));
        int names = 0;
        small->Drain([](int, double) {}, [&](int, const QString &) { ++names; });
        QCOMPARE(names, 0);
    }

    // The chart goes while a producer pushes: nothing crashes, pushes after
    // it return false, and every value is either taken by the chart or
    // counted as dropped.
    void chartDeletedWhileProducersPush()
    {
        auto w = std::make_unique<TChartWindow>();
        w->Chart->setHistoryLength(TCustomKymoline::MaxHistoryLength);
        const auto feed = w->Chart->OpenFeed(1 << 12);
        std::atomic<bool> stop = false;
        std::atomic<long long> accepted = 0, refused = 0, afterwards = 0;
        std::atomic<bool> gone = false;
        std::thread producer([&] {
            for (long long i = 0; !stop; ++i) {
                const bool wasGone = gone;
                const bool ok = feed->Push(0, double(i % 1000));
                (ok ? accepted : refused)++;
                if (wasGone && ok)
                    afterwards++;
            }
        });
        QTRY_VERIFY(w->Chart->History().Received(0) > 10000);
        QTest::qWait(50);
        const int taken = w->Chart->History().Received(0);  // nothing more is taken before it goes
        w.reset();
        gone = true;
        QTest::qWait(20);
        stop = true;
        producer.join();
        QCOMPARE(afterwards.load(), 0);
        QCOMPARE(feed->Dropped(), quint64(refused + accepted - taken));
    }

    // A feed let go is emptied first; a feed opened later works as the first
    // did. No feed open, no frames: the chart does not paint when idle.
    void feedsClosedAndOpenedAgain()
    {
        TChartWindow w;
        w.Chart->setHistoryLength(1000);
        for (int round = 0; round < 3; ++round) {
            auto feed = w.Chart->OpenFeed();
            for (int i = 0; i < 100; ++i)
                feed->Push(0, round * 100 + i);
            feed.reset();
            QTRY_COMPARE(w.Chart->History().Received(0), (round + 1) * 100);
        }
        QCOMPARE(Newest(w.Chart, 0, 300), Counting(300));
        QTest::qWait(100);
        const int paints = w.Chart->Paints;
        QTest::qWait(200);
        QCOMPARE(w.Chart->Paints, paints);
    }

    // However fast the values come, the chart paints once a frame (and the
    // frames follow FrameRate). The producer waits for room as a lossless one
    // does: a frame made late by a loaded machine (ThreadSanitizer beside a
    // build) let a producer that never waits overflow the ring, which is the
    // ring doing its job, not a fault of the chart.
    void oneRepaintPerFrame()
    {
        TChartWindow w;
        w.Chart->setFrameRate(10);
        const auto feed = w.Chart->OpenFeed();
        std::atomic<bool> stop = false;
        std::thread producer([&] {
            for (long long i = 0; !stop; ++i) {
                while (!feed->HasRoom(1)) {
                    if (stop)
                        return;
                    std::this_thread::yield();
                }
                feed->Push(int(i % 4), double(i % 100));
                if (i % 1000 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        QTest::qWait(200);
        const int before = w.Chart->Paints;
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        const int paints = w.Chart->Paints - before;
        const qint64 elapsed = clock.elapsed();
        stop = true;
        producer.join();
        QVERIFY2(paints >= 3 && paints <= elapsed / 100 + 2, qPrintable(QString::number(paints)));
        QCOMPARE(feed->Dropped(), 0u);
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setFrameRate(0));
    }

    // Paused, the chart keeps taking values, the picture stands still, and
    // the CSV holds every value taken.
    void pausedChartKeepsTaking()
    {
        TChartWindow w;
        w.Fill(0, 50);
        w.Chart->setPaused(true);
        const QImage before = w.ScreenPicture();
        const auto feed = w.Chart->OpenFeed();
        for (int i = 0; i < 30; ++i)
            feed->Push(0, 80);
        QTRY_COMPARE(Newest(w.Chart, 0, 30), std::vector<double>(30, 80));
        QCoreApplication::processEvents();
        QCOMPARE(w.ScreenPicture(), before);
        QCOMPARE(w.Chart->ScrollBack(), 30);
    }

    // Each value is handed over once whatever the taker throws: the one
    // that threw is counted as dropped, the next drain goes on after it, and
    // a taker that throws every time still empties the ring.
    void drainHandsEachValueOnce()
    {
        TKymolineFeed feed(16);
        for (int i = 0; i < 10; ++i)
            QVERIFY(feed.Push(i % 3, i));
        std::vector<double> taken;
        const auto noCaption = [](int, const QString &) {};
        const auto throwAt = [&](double at) {
            return [&taken, at](int, double value) {
                if (value == at)
                    throw std::bad_alloc();
                taken.push_back(value);
            };
        };
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, feed.Drain(throwAt(3), noCaption));
        QCOMPARE(feed.Drain(throwAt(-1), noCaption), std::size_t(6));
        QCOMPARE(taken, (std::vector<double>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(feed.Dropped(), 1u);

        for (int i = 0; i < 16; ++i)
            QVERIFY(feed.Push(0, i));
        QVERIFY(!feed.HasRoom(1));
        const auto always = [](int, double) { throw std::bad_alloc(); };
        for (int i = 0; i < 16; ++i)
            QVERIFY_THROWS_EXCEPTION(std::bad_alloc, feed.Drain(always, noCaption));
        QVERIFY(feed.HasRoom(16));
        QCOMPARE(feed.Dropped(), 17u);

        // Captions: the one that threw is lost, the later ones stay, in order.
        for (int channel = 0; channel < 4; ++channel)
            feed.SetCaption(channel, QString::number(channel));
        QStringList named;
        const auto failAt1 = [&named](int channel, const QString &text) {
            if (channel == 1)
                throw std::bad_alloc();
            named << text;
        };
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, feed.Drain([](int, double) {}, failAt1));
        feed.SetCaption(5, QStringLiteral("5"));
        feed.Drain([](int, double) {}, failAt1);
        QCOMPARE(named, (QStringList{"0", "2", "3", "5"}));
    }

    // Times: the device's are kept as given, and refused and counted when
    // they are not finite or go back; the feed's own stamps are taken when
    // pushed, not when the chart takes them, and never refused: a feed
    // stamped behind another one's on the same channel is moved up to it.
    void timesOfFedValues()
    {
        TChartWindow w;
        const auto device = w.Chart->OpenFeed();
        for (double time : {5.0, 5.0, 4.999, std::nan(""), std::numeric_limits<double>::infinity(), 7.5})
            QVERIFY(device->PushAt(0, time, time * 10));
        QVERIFY(device->PushRowAt(8.0, std::vector<double>{1, 2}));
        QVERIFY(device->PushRowAt(7.0, std::vector<double>{3, 4}));  // before both channels' newest
        w.Chart->TakeFeeds();
        const TTimeRing &times = w.Chart->History().Times(0);
        QCOMPARE(w.Chart->History().Received(0), 4);
        QCOMPARE(std::vector<double>({times.At(0), times.At(1), times.At(2), times.At(3)}), std::vector<double>({5, 5, 7.5, 8}));
        QCOMPARE(Newest(w.Chart, 0, 4), std::vector<double>({50, 50, 75, 1}));
        QCOMPARE(w.Chart->History().Received(1), 1);
        QCOMPARE(w.Chart->History().Times(1).Newest(), 8.0);
        QCOMPARE(w.Chart->OutOfOrder(), quint64(5));
        QCOMPARE(device->Dropped(), quint64(0));

        // Stamped on this thread while no frame runs: the stamp is the push's.
        TChartWindow s;
        const auto first = s.Chart->OpenFeed(), second = s.Chart->OpenFeed();
        const double before = s.Chart->Now();
        QVERIFY(second->Push(0, 1));  // taken after first's, though pushed before
        QThread::msleep(200);
        QVERIFY(first->Push(0, 2));
        const double after = s.Chart->Now();
        QThread::msleep(100);
        s.Chart->TakeFeeds();
        const TTimeRing &stamped = s.Chart->History().Times(0);
        QCOMPARE(s.Chart->History().Received(0), 2);
        QCOMPARE(Newest(s.Chart, 0, 2), std::vector<double>({2, 1}));
        QVERIFY(stamped.At(0) >= before + 0.2 && stamped.At(0) <= after);
        QCOMPARE(stamped.At(1), stamped.At(0));  // moved up, not refused
        QCOMPARE(s.Chart->OutOfOrder(), quint64(0));
        s.Chart->Clear();
        QCOMPARE(w.Chart->OutOfOrder(), quint64(5));
        w.Chart->Clear();
        QCOMPARE(w.Chart->OutOfOrder(), quint64(0));
    }

    // A channel the memory cannot hold: its values are counted as dropped,
    // it is said once, the chart goes on with the channels it has, and makes
    // the channel once there is memory again. The memory is bounded by the
    // process's address space, which the sanitizers reserve by terabytes.
    void channelTheMemoryCannotHold()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("the sanitizers reserve more address space than any limit leaves");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        QSKIP("the sanitizers reserve more address space than any limit leaves");
#endif
#endif
        QStringList said;
        SetErrorDisplay([&said](const QString &message) { said << message; });
        TChartWindow w;
        w.Chart->setHistoryLength(TCustomKymoline::MaxHistoryLength);  // 16 MB a channel with its clock's times
        const auto feed = w.Chart->OpenFeed();
        QVERIFY(feed->Push(0, 1));
        QTRY_COMPARE(w.Chart->History().Received(0), 1);

        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
        long pages = 0;
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        pages = statm.readAll().split(' ').value(0).toLong();
        rlimit tight = before;
        tight.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(40) << 20);  // two channels more, at most
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        std::vector<double> row(20);
        for (int round = 0; round < 5; ++round) {
            for (int channel = 0; channel < 20; ++channel)
                row[std::size_t(channel)] = round * 100 + channel;
            QVERIFY(feed->PushRow(row));
            QTest::qWait(60);  // a frame or more each
        }
        const int made = w.Chart->LastChannel() + 1;
        QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);
        QVERIFY2(made > 1 && made < 20, qPrintable(QString::number(made)));
        for (int channel = 0; channel < made; ++channel)
            QCOMPARE(w.Chart->History().Received(channel), channel == 0 ? 6 : 5);
        QCOMPARE(feed->Dropped(), quint64(5 * (20 - made)));
        QTRY_COMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("channel %1").arg(made)) && said[0].contains(QLatin1String("MB")),
                 qPrintable(said[0]));

        // With memory again, the next values make the channels.
        QVERIFY(feed->PushRow(row));
        QTRY_COMPARE(w.Chart->LastChannel(), 19);
        QCOMPARE(w.Chart->History().Received(19), 1);
        QCOMPARE(feed->Dropped(), quint64(5 * (20 - made)));
        SetErrorDisplay(nullptr);
    }
};

QTEST_MAIN(TestFeed)
#include "tst_feed.moc"
