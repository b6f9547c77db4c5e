// The chart on the clock: each value's time, given or stamped, and what a
// picture that runs on the clock shows, in both editions, on real pixels.
#include "EditionWindow.h"
#include "Pixels.h"

#include <kymoline/RangeError.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Kymoline;

namespace {

std::vector<double> TimesOf(const TCustomKymoline *chart, int channel)
{
    const TTimeRing &times = chart->History().Times(channel);
    std::vector<double> result;
    for (long long i = times.Oldest(); i < times.Pushed(); ++i)
        result.push_back(times.At(i));
    return result;
}

}  // namespace

class TestTimeAxis : public QObject {
    Q_OBJECT

private slots:
    // A point's time: the caller's is kept as given, equal times too; one
    // that is not finite or goes back raises and stores nothing. AddPoint
    // stamps the chart's clock, moved up to a given time ahead of it.
    void pointTimes_data() { EditionRows(); }
    void pointTimes()
    {
        TEditionWindow w(EditionOfRow());
        const double before = w.Chart->Now();
        w.Chart->AddPoint(0, 1.0, QString());
        QVERIFY(TimesOf(w.Chart, 0)[0] >= before && TimesOf(w.Chart, 0)[0] <= w.Chart->Now());
        w.Chart->AddPointAt(1, 100.0, 2.0, QStringLiteral("device"));
        w.Chart->AddPointAt(1, 100.0, 3.0, QString());
        for (double time : {99.999, std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()})
            QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPointAt(1, time, 4.0, QString()));
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPointAt(2, std::nan(""), 4.0, QString()));
        QCOMPARE(w.Chart->LastChannel(), 1);  // a refused first point makes no channel
        QCOMPARE(w.Chart->History().Received(1), 2);
        QCOMPARE(w.Chart->History().Back(1, 0), 3.0);
        w.Chart->AddPoint(1, 5.0, QString());
        QCOMPARE(TimesOf(w.Chart, 1), std::vector<double>({100, 100, 100}));
        QCOMPARE(w.Chart->OutOfOrder(), quint64(0));  // raised, not counted
    }

    // The times go with their values when the history is made longer or
    // shorter, numbered as before.
    void timesFollowTheHistoryLength()
    {
        TEditionWindow w(Editions[0]);
        for (int k = 0; k < 150; ++k)
            w.Chart->AddPointAt(0, k * 0.5, k, QString());
        w.Chart->setHistoryLength(60);
        QCOMPARE(TimesOf(w.Chart, 0).front(), 90 * 0.5);
        w.Chart->setHistoryLength(1000);
        w.Chart->AddPointAt(0, 200.0, 150, QString());
        const std::vector<double> times = TimesOf(w.Chart, 0);
        QCOMPARE(times.size(), std::size_t(61));
        QCOMPARE(times[59], 149 * 0.5);
        QCOMPARE(w.Chart->History().At(0, w.Chart->History().Times(0).Oldest()), 90.0);
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPointAt(0, 199.0, 1, QString()));
    }
};

QTEST_MAIN(TestTimeAxis)
#include "tst_timeaxis.moc"
