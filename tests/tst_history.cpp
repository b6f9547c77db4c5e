// A channel's history as a ring: slot 1 the oldest, the last slot the newest,
// at any length; growing adds zeros on the oldest side, shrinking drops the oldest.
#include <kymoline/ChannelHistory.h>

#include <QFile>
#include <QTest>
#include <new>
#include <cmath>
#include <numeric>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Kymoline;

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

std::vector<double> Counting(int from, int to)
{
    std::vector<double> values(std::size_t(to - from + 1));
    std::iota(values.begin(), values.end(), from);
    return values;
}

std::vector<double> Zeros(int n, std::vector<double> then = {})
{
    std::vector<double> values(std::size_t(n), 0);
    values.insert(values.end(), then.begin(), then.end());
    return values;
}

}  // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void defaults()
    {
        const TChannelHistory history;
        QCOMPARE(history.Length(), 100);
        QCOMPARE(history.ChannelCount(), 1);
        QCOMPARE(history.Values(0), Zeros(100));
        QVERIFY(history.Visible(0));
    }

    // Points pushed into a history of one length, which is then set to another.
    void pushesAndLengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pushed");  // the values 1, 2, ..., pushed
        QTest::addColumn<int>("newLength");
        QTest::addColumn<std::vector<double>>("values");  // slot 1 first
        QTest::newRow("part full") << 5 << 3 << 5 << Zeros(2, {1, 2, 3});
        QTest::newRow("wrapped") << 5 << 12 << 5 << Counting(8, 12);
        QTest::newRow("grown") << 5 << 5 << 8 << Zeros(3, Counting(1, 5));
        QTest::newRow("grown after wrapping") << 5 << 7 << 7 << Zeros(2, Counting(3, 7));
        QTest::newRow("shrunk") << 5 << 5 << 3 << Counting(3, 5);
        QTest::newRow("shrunk after wrapping") << 5 << 7 << 2 << Counting(6, 7);
        QTest::newRow("one slot") << 1 << 9 << 1 << std::vector<double>{9};
        QTest::newRow("shrunk to one") << 100 << 150 << 1 << std::vector<double>{150};
        QTest::newRow("a million") << 1000000 << 3 << 1000000 << Zeros(999997, {1, 2, 3});
    }
    void pushesAndLengths()
    {
        QFETCH(int, length);
        QFETCH(int, pushed);
        QFETCH(int, newLength);
        QFETCH(std::vector<double>, values);
        TChannelHistory history;
        history.SetLength(length);
        for (int v = 1; v <= pushed; ++v)
            history.Push(0, v, 0);
        history.SetLength(newLength);
        QCOMPARE(history.Length(), newLength);
        QVERIFY(history.Values(0) == values);
        QCOMPARE(history.Slot(0, 1), values.front());
        QCOMPARE(history.Slot(0, newLength), values.back());
        QCOMPARE(history.Back(0, 0), values.back());
        QCOMPARE(history.Back(0, newLength - 1), values.front());
        // Points go on after a length change, the oldest dropping out.
        history.Push(0, -1, 0);
        QCOMPARE(history.Back(0, 0), -1);
        if (newLength > 1)
            QCOMPARE(history.Back(0, 1), values.back());
    }

    // A channel added later starts with zeros over the current length; the
    // others keep theirs.
    void laterChannelTakesTheLength()
    {
        TChannelHistory history;
        history.SetLength(4);
        history.Push(0, 7, 0);
        history.AddChannel();
        history.Push(1, 8, 0);
        QCOMPARE(history.Values(0), Zeros(3, {7}));
        QCOMPARE(history.Values(1), Zeros(3, {8}));
        history.SetVisible(1, false);
        QVERIFY(history.Visible(0) && !history.Visible(1));
    }

    // The extent and the moments of any range, from the row's summaries,
    // are what a scan of the range finds: NaN and infinities left out,
    // across the ring's wrap, and again after more values have been written
    // since the last question; values far from zero keep their spread.
    void extentsMatchAScan_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pushed");
        QTest::addColumn<double>("offset");
        QTest::newRow("one block") << 8 << 5 << 0.0;
        QTest::newRow("odd length, wrapped") << 1001 << 2500 << 0.0;
        QTest::newRow("a few levels") << 40000 << 40000 << 0.0;
        QTest::newRow("a million, wrapped") << 1000000 << 1300000 << 0.0;
        QTest::newRow("far from zero") << 100000 << 150000 << 1e9;
    }
    void extentsMatchAScan()
    {
        QFETCH(int, length);
        QFETCH(int, pushed);
        QFETCH(double, offset);
        TChannelHistory history;
        history.SetLength(length);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> value(-1000, 1000);
        const auto push = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const unsigned kind = random() % 50;
                history.Push(0, kind == 0 ? std::nan("") : kind == 1 ? INFINITY : kind == 2 ? -INFINITY : offset + value(random), 0);
            }
        };
        const auto check = [&] {
            std::uniform_int_distribution<int> back(0, length - 1);
            for (int q = 0; q < 200; ++q) {
                const int from = back(random);
                const int count = q % 4 == 0 ? length - from : 1 + int(random() % unsigned(length - from));
                TExtent scanned;
                for (int k = from; k < from + count; ++k)
                    scanned.Add(history.Back(0, k));
                const TExtent looked = history.Extent(0, from, count);
                QCOMPARE(looked.Least, scanned.Least);
                QCOMPARE(looked.Greatest, scanned.Greatest);
                if (q % 10 != 0)
                    continue;
                // Two passes in long double, about the offset, over the values received.
                const int end = std::min(from + count, history.Received(0));
                long long finite = 0;
                long double sum = 0, squares = 0;
                for (int k = from; k < end; ++k)
                    if (const double v = history.Back(0, k); std::isfinite(v)) {
                        ++finite;
                        sum += (long double)v - offset;
                    }
                const long double mean = finite ? sum / finite : 0;
                for (int k = from; k < end; ++k)
                    if (const double v = history.Back(0, k); std::isfinite(v))
                        squares += ((long double)v - offset - mean) * ((long double)v - offset - mean);
                const long long newest = history.Pushed(0) - 1;
                const TMoments moments = history.MomentsOf(0, newest - from - count + 1, newest - from + 1);
                QCOMPARE(moments.Count, finite);
                if (finite == 0)
                    continue;
                QVERIFY2(std::abs(moments.Mean - offset - double(mean)) <= 1e-9 * (1 + std::abs(offset)),
                         qPrintable(QString::number(moments.Mean - offset - double(mean))));
                const double deviation = double(std::sqrt(squares / finite));
                QVERIFY2(std::abs(moments.Deviation() - deviation) <= 1e-7 * deviation + 1e-9,
                         qPrintable(QStringLiteral("%1 %2").arg(moments.Deviation()).arg(deviation)));
            }
        };
        push(pushed);
        check();
        push(length / 3 + 1);  // the summary is brought up to date where it changed
        check();
        push(7);
        check();
    }

    // A length the memory cannot hold for every channel changes nothing: not
    // the length, not a value of the channels whose rows could be made.
    void lengthChangeIsWholeOrNothing()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer keeps its own address space: no limit can be set");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("AddressSanitizer keeps its own address space: no limit can be set");
#endif
#endif
        TChannelHistory history;
        for (int channel = 1; channel < 8; ++channel)
            history.AddChannel();
        for (int channel = 0; channel < 8; ++channel)
            for (int v = 1; v <= 100; ++v)
                history.Push(channel, channel * 1000 + v, v);
        // Room for about one new row of 8 MB, not for eight.
        QFile statm(QStringLiteral("/proc/self/statm"));
        QVERIFY(statm.open(QIODevice::ReadOnly));
        const long long pages = statm.readAll().split(' ').first().toLongLong();
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (14u << 20);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        rlimit tight = old;
        tight.rlim_cur = limit;
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        bool failed = false;
        try {
            history.SetLength(1000000);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
        QVERIFY(failed);
        QCOMPARE(history.Length(), 100);
        for (int channel = 0; channel < 8; ++channel) {
            QCOMPARE(history.Values(channel), Counting(channel * 1000 + 1, channel * 1000 + 100));
            QCOMPARE(history.Received(channel), 100);
        }
    }
};

QTEST_APPLESS_MAIN(TestHistory)
#include "tst_history.moc"
