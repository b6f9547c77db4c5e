// The times of a channel's values: every time back bit for bit, whatever
// the clock; steady clocks in runs, irregular ones in a double per value;
// times that go back refused.
#include "TimeRing.h"

#include <QTest>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Kymoline;

namespace {

// A time as a device prints it and a parser reads it.
double Printed(long long ticks, int decimals)
{
    char text[40];
    long long scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    const int n = std::snprintf(text, sizeof text, "%lld.%0*lld", ticks / scale, decimals, ticks % scale);
    double value = 0;
    std::from_chars(text, text + n, value);
    return value;
}

enum class TClock { Millis, Micros, HalfSeconds, SumOfSteps, Irregular, Nanos };

std::vector<double> Times(TClock clock, int count)
{
    std::vector<double> times;
    std::mt19937_64 random(7);
    double sum = 1000.0, t = 0;
    for (int k = 0; k < count; ++k) {
        switch (clock) {
        case TClock::Millis: times.push_back(Printed(123456 + k, 3)); break;       // 123.456, 123.457, ...
        case TClock::Micros: times.push_back(Printed(5'000'000 + 250LL * k, 6)); break;  // 4 kHz
        case TClock::HalfSeconds: times.push_back(0.5 * k); break;
        case TClock::SumOfSteps: times.push_back(sum); sum += 0.1; break;    // a clock that adds its period
        case TClock::Irregular: t += std::uniform_real_distribution<double>(0, 0.01)(random); times.push_back(t); break;
        case TClock::Nanos: times.push_back(double(1'700'000'000'000'000'000LL / 1000 + 1'000'000LL * k) / 1e9); break;
        }
    }
    return times;
}

bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

Q_DECLARE_METATYPE(TClock)

class TestTimeRing : public QObject {
    Q_OBJECT

private slots:
    // Every kept time comes back bit for bit, through several laps of the
    // ring, and the memory stays within what each kind of clock may cost.
    void clocks_data()
    {
        QTest::addColumn<TClock>("clock");
        QTest::addColumn<bool>("irregular");
        QTest::addColumn<double>("mostBytesPerValue");
        QTest::newRow("milliseconds as printed") << TClock::Millis << false << 4.0;
        QTest::newRow("microseconds as printed") << TClock::Micros << false << 4.0;
        QTest::newRow("half seconds") << TClock::HalfSeconds << false << 4.0;
        QTest::newRow("a sum of 0.1 s steps") << TClock::SumOfSteps << false << 4.0;
        QTest::newRow("nanoseconds since the epoch") << TClock::Nanos << false << 4.0;
        QTest::newRow("irregular") << TClock::Irregular << true << 12.0;
    }
    void clocks()
    {
        QFETCH(TClock, clock);
        const int length = 10000;
        const std::vector<double> times = Times(clock, 3 * length + 17);
        TTimeRing ring(length);
        for (double t : times)
            QVERIFY(ring.Push(t));
        QTEST(ring.Irregular(), "irregular");
        QCOMPARE(ring.Oldest(), (long long)(times.size()) - length);
        for (long long i = ring.Oldest(); i < ring.Pushed(); ++i)
            if (!Same(ring.At(i), times[std::size_t(i)]))
                QFAIL(qPrintable(QStringLiteral("value %1: %2 for %3").arg(i).arg(ring.At(i), 0, 'g', 17).arg(times[std::size_t(i)], 0, 'g', 17)));
        QFETCH(double, mostBytesPerValue);
        QVERIFY2(double(ring.Bytes()) / length <= mostBytesPerValue, qPrintable(QString::number(double(ring.Bytes()) / length)));
    }

    // A time that is not finite or goes back changes nothing; an equal time
    // is kept, after the other.
    void refusedTimes()
    {
        TTimeRing ring(4);
        QVERIFY(ring.Push(1.0));
        QVERIFY(ring.Push(2.0));
        for (double t : {std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1.999})
            QVERIFY(!ring.Push(t));
        QCOMPARE(ring.Pushed(), 2LL);
        QVERIFY(ring.Push(2.0));
        QCOMPARE(ring.Pushed(), 3LL);
        QCOMPARE(ring.At(2), 2.0);
        QVERIFY(ring.Push(2.5));
        QVERIFY(ring.Push(7.0));
        QCOMPARE(ring.Oldest(), 1LL);
        QCOMPARE(ring.At(1), 2.0);
        QCOMPARE(ring.Newest(), 7.0);
    }

    // -0 comes back as -0, whether it starts a run, continues one or
    // follows 0.
    void signedZeros()
    {
        for (const std::vector<double> &times :
             {std::vector<double>{-0.0, -0.0, 0.0, 0.0, 1.0}, std::vector<double>{0.0, -0.0, -0.0, 0.0},
              std::vector<double>{-0.0}}) {
            TTimeRing ring(8);
            for (double t : times)
                QVERIFY(ring.Push(t));
            for (std::size_t i = 0; i < times.size(); ++i)
                QVERIFY2(Same(ring.At(static_cast<long long>(i)), times[i]), qPrintable(QString::number(i)));
        }
    }

    // The first kept value at or after a time, against a plain scan, for
    // steady and irregular clocks with repeated times.
    void firstAtOrAfter()
    {
        for (bool irregular : {false, true}) {
            std::vector<double> times;
            std::mt19937 random(3);
            for (int k = 0; k < 500; ++k)
                times.push_back(irregular ? (times.empty() ? 0 : times.back()) + double(random() % 3) : k * 0.25);
            TTimeRing ring(200);
            for (double t : times)
                QVERIFY(ring.Push(t));
            for (double probe = times[300] - 1; probe <= times.back() + 1; probe += 0.125) {
                long long expected = ring.Oldest();
                while (expected < ring.Pushed() && times[std::size_t(expected)] < probe)
                    ++expected;
                QCOMPARE(ring.FirstAtOrAfter(probe), expected);
                for (long long from : {ring.Oldest(), expected - 7, expected, expected + 3, ring.Pushed()})
                    if (from >= ring.Oldest() && from <= ring.Pushed())
                        QCOMPARE(ring.FirstAtOrAfter(probe, from), std::max(from, expected));
            }
        }
    }

    // A ring made again at another length keeps the newest times that fit,
    // numbered as before, and goes on taking times: steady or irregular.
    void resized_data()
    {
        QTest::addColumn<TClock>("clock");
        QTest::addColumn<int>("length");
        QTest::newRow("steady, shorter") << TClock::Millis << 300;
        QTest::newRow("steady, longer") << TClock::Millis << 5000;
        QTest::newRow("irregular, shorter") << TClock::Irregular << 300;
        QTest::newRow("irregular, longer") << TClock::Irregular << 5000;
        QTest::newRow("one value") << TClock::Irregular << 1;
    }
    void resized()
    {
        QFETCH(TClock, clock);
        QFETCH(int, length);
        const std::vector<double> times = Times(clock, 2600);
        TTimeRing ring(1000);
        for (std::size_t k = 0; k < 2500; ++k)
            QVERIFY(ring.Push(times[k]));
        TTimeRing resized = ring.Resized(length);
        QCOMPARE(resized.Pushed(), 2500LL);
        QCOMPARE(resized.Oldest(), std::max(ring.Oldest(), 2500LL - length));
        for (std::size_t k = 2500; k < times.size(); ++k)
            QVERIFY(resized.Push(times[k]));
        QCOMPARE(resized.Oldest(), std::max(ring.Oldest(), 2600LL - length));
        for (long long i = resized.Oldest(); i < resized.Pushed(); ++i)
            QVERIFY(Same(resized.At(i), times[std::size_t(i)]));
        QVERIFY(!resized.Push(times.back() - 1));
        QVERIFY(TTimeRing(10).Resized(20).Empty());
    }
};

QTEST_APPLESS_MAIN(TestTimeRing)
#include "tst_timering.moc"
