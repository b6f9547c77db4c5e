// The chart on the clock: each value's time, given or stamped, and what a
// picture that runs on the clock shows, in both editions, on real pixels.
#include "EditionWindow.h"
#include "Pixels.h"

#include <kymoline/RangeError.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

using namespace Kymoline;

namespace {

// A chart on the clock, 10 s across its width, paused with its right edge at
// End: the columns stand still for the picture's checks.
struct TClockWindow : TEditionWindow {
    static constexpr double End = 10.005;  // inside a column of either width
    explicit TClockWindow(const TEdition &edition) : TEditionWindow(edition)
    {
        Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        Chart->setHistoryLength(1000000);
    }
    // Columns a second: 50 (full, 500 wide) or 40 (direct, 400 wide).
    int PerSecond() const { return Chart->width() / 10; }
    // The column of a time inside a column (not on its edge).
    int X(double time, double end = End) const
    {
        const long long left = (long long)(std::floor(end * PerSecond())) - Chart->width() + 1;
        return int((long long)(std::floor(time * PerSecond())) - left);
    }
    QImage Shown(double end = End) const
    {
        Chart->setViewEnd(end);
        return Screen();
    }
};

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

    // A 10 Hz and a 1 kHz channel step up at the same moment: the step is
    // in the same column, and each trace ends at its own newest value.
    void channelsAtTwoRatesMoveTogether_data() { EditionRows(); }
    void channelsAtTwoRatesMoveTogether()
    {
        TClockWindow w(EditionOfRow());
        for (int k = 0; k < 99; ++k)  // 0.01 s to 9.81 s
            w.Chart->AddPointAt(0, (1 + 10 * k) / 100.0, k < 50 ? 20 : 60, QString());
        for (int k = 0; k < 9990; ++k)  // 0.01 s to 9.999 s
            w.Chart->AddPointAt(1, (10 + k) / 1000.0, k < 5000 ? 120 : 160, QString());
        const QImage screen = w.Shown();
        const int step = w.X(5.01);
        QCOMPARE(ColumnsOf(screen, w.Row(60), clRed).value(0), step);
        QCOMPARE(ColumnsOf(screen, w.Row(160), clLime).value(0), step);
        QCOMPARE(ColumnsOf(screen, w.Row(60), clRed).last(), w.X(9.81));  // nothing after the newest
        QCOMPARE(ColumnsOf(screen, w.Row(160), clLime).last(), w.X(9.999));
        QCOMPARE(w.X(0.01), -1);  // left of the picture: the line from it comes in at column 0
        QCOMPARE(ColumnsOf(screen, w.Row(20), clRed).value(0), 0);
        QCOMPARE(w.Chart->ValuesAt(step), QStringLiteral("5.000 s: 60; 160"));
        QCOMPARE(w.Chart->ValuesAt(w.X(9.9)).section(QLatin1Char(':'), 1), QStringLiteral(" no value; 160"));
    }

    // A silence is a silence: two values further apart than GapTime are not
    // joined, nor across a NaN; otherwise a line joins them.
    void silences_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<double>("gapTime");
        QTest::addColumn<bool>("nanInside");
        QTest::addColumn<bool>("joined");
        for (int e = 0; e < 2; ++e) {
            QTest::addRow("%s, joined", Editions[e].Name) << e << 0.0 << false << true;
            QTest::addRow("%s, longer than the gap time", Editions[e].Name) << e << 1.0 << false << false;
            QTest::addRow("%s, shorter than the gap time", Editions[e].Name) << e << 5.0 << false << true;
            QTest::addRow("%s, a NaN between", Editions[e].Name) << e << 0.0 << true << false;
        }
    }
    void silences()
    {
        QFETCH(double, gapTime);
        QFETCH(bool, nanInside);
        QFETCH(bool, joined);
        TClockWindow w(EditionOfRow());
        w.Chart->setGapTime(gapTime);
        for (int k = 0; k < 1000; ++k) {  // 100 Hz, silent from 3 s to 7 s
            const double time = (2 * k + 1) / 200.0;
            if (time < 3 || time > 7)
                w.Chart->AddPointAt(0, time, 100, QString());
            if (nanInside && k == 500)
                w.Chart->AddPointAt(0, time, std::nan(""), QString());
        }
        const QImage screen = w.Shown();
        QList<int> inside;
        for (int x : ColumnsOf(screen, w.Row(100), clRed))
            if (x > w.X(2.995) && x < w.X(7.005))
                inside << x;
        QCOMPARE(inside.size(), joined ? w.X(7.005) - w.X(2.995) - 1 : 0);
    }

    // A spike among a million values in view stays in sight, in its column.
    void aSpikeAmongAMillion_data() { EditionRows(); }
    void aSpikeAmongAMillion()
    {
        TClockWindow w(EditionOfRow());
        const auto feed = w.Chart->OpenFeed();
        for (int k = 0; k < 1000000; ++k)  // 100 kHz from 0 to 10 s
            QVERIFY(feed->PushAt(0, k / 100000.0, k == 400050 ? 180 : 50));
        w.Chart->TakeFeeds();
        QCOMPARE(w.Chart->History().Received(0), 1000000);
        const QImage screen = w.Shown();
        QCOMPARE(ColumnsOf(screen, w.Row(180), clRed), QList<int>{w.X(4.0005)});
        QCOMPARE(ColumnsOf(screen, w.Row(50), clRed).size(), w.X(9.99999) + 1);  // from column 0
    }

    // The columns are kept from frame to frame: a chart that drew the values
    // as they came, at a right edge moving on (and the oldest values leaving
    // a short history), shows what a chart given all of them at once shows,
    // irregular times, repeated times and NaN among them; moved back, the
    // value after the right edge leads out of the picture.
    void pictureDoesNotDependOnFrames_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("length");
        for (int e = 0; e < 2; ++e) {
            QTest::addRow("%s, all kept", Editions[e].Name) << e << 1000000;
            QTest::addRow("%s, the oldest leaving", Editions[e].Name) << e << 3000;
        }
    }
    void pictureDoesNotDependOnFrames()
    {
        QFETCH(int, length);
        TClockWindow framed(EditionOfRow()), whole(EditionOfRow());
        framed.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        whole.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        framed.Chart->setHistoryLength(length);
        whole.Chart->setHistoryLength(length);
        std::vector<std::pair<double, double>> points;
        double time = 0;
        for (int k = 0; k < 12000; ++k) {
            time += (k % 7 == 0) ? 0 : (k % 13) * 0.0002;
            points.push_back({time, k % 500 == 0 ? std::nan("") : 100 + 80 * std::sin(k * 0.01) + (k % 3)});
        }
        for (std::size_t k = 0; k < points.size(); ++k) {
            framed.Chart->AddPointAt(0, points[k].first, points[k].second, QString());
            if (k % 997 == 0)
                framed.Shown(points[k].first + 0.3);
        }
        for (const auto &[t, v] : points)
            whole.Chart->AddPointAt(0, t, v, QString());
        for (const double end : {time + 0.01, time - 2.5}) {
            const QImage a = framed.Shown(end), b = whole.Shown(end);
            QCOMPARE(FirstDifference(a, b), QString());
            QVERIFY(!ColumnsOf(a, a.height() / 2, clRed).isEmpty() || AnyPixelOf(a, clRed));
        }
        // Moved back: the trace runs to the right edge, towards the next value.
        const QImage back = whole.Shown(time - 2.5);
        QVERIFY(!RowsOf(back, back.width() - 1, clRed).isEmpty());
    }

    // The vertical grid stands at round times (about HTickCount of them
    // across: every second here) and moves with the clock, the trace with it.
    void gridLinesAtRoundTimes_data() { EditionRows(); }
    void gridLinesAtRoundTimes()
    {
        TClockWindow w(EditionOfRow());
        w.Chart->setHTickCount(10);
        w.Chart->AddPointAt(0, 6.5, 190, QString());
        for (const double end : {TClockWindow::End, TClockWindow::End + 0.5}) {
            const QImage screen = w.Shown(end);
            QList<int> lines;
            for (int second = 0; second <= 11; ++second)
                if (w.X(second, end) >= 0 && w.X(second, end) < w.Chart->width())
                    lines << w.X(second, end);
            QCOMPARE(ColumnsOf(screen, 5, w.Chart->ColorGrid()), lines);
            QCOMPARE(ColumnsOf(screen, w.Row(190), clRed), QList<int>{w.X(6.5, end)});
        }
    }

    // Live, the picture moves with the clock at every frame, with no new
    // value: the paper runs on under the pen.
    void thePictureRunsWithTheClock_data() { EditionRows(); }
    void thePictureRunsWithTheClock()
    {
        TEditionWindow w(EditionOfRow());
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->setTimeSpan(1);
        w.Chart->AddPoint(0, 100, QString());
        const int width = w.Chart->width();
        QVERIFY(ColumnsOf(w.Screen(), w.Row(100), clRed).value(0) >= width - 1 - width / 10);
        QTRY_VERIFY(ColumnsOf(w.Screen(), w.Row(100), clRed).value(width) < width / 2);
        w.Chart->setPaused(true);
        const QImage paused = w.Screen();
        QTest::qWait(100);
        QCOMPARE(FirstDifference(w.Screen(), paused), QString());
    }

    // The keys and the wheel move the picture in time, the zoom changes the
    // span around the pointer; in Samples mode Ctrl+wheel scrolls as the
    // wheel always did.
    void keysAndWheelInTime()
    {
        TEditionWindow w(Editions[0]);
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->setHistoryLength(2000);
        for (int k = 0; k <= 1000; ++k)
            w.Chart->AddPointAt(0, 1000 + k * 0.1, k % 100, QString());
        w.Chart->setFocus();
        const double live = w.Chart->ViewEnd();
        QTest::keyClick(w.Chart, Qt::Key_PageUp);
        QVERIFY(w.Chart->Paused());
        QVERIFY2(std::abs(w.Chart->ViewEnd() - (live - 10)) < 0.1, qPrintable(QString::number(w.Chart->ViewEnd() - live, 'g', 12)));  // the clock ran on meanwhile
        const double paged = w.Chart->ViewEnd();
        QTest::keyClick(w.Chart, Qt::Key_Right);
        QCOMPARE(w.Chart->ViewEnd(), paged + 1);
        QTest::keyClick(w.Chart, Qt::Key_Home);
        QCOMPARE(w.Chart->ViewEnd(), 1010.0);
        QCursor::setPos(w.Chart->mapToGlobal(QPoint(w.Chart->width() + 50, 10)));  // off the chart: the right edge stays
        QTest::keyClick(w.Chart, Qt::Key_Plus);
        QCOMPARE(w.Chart->TimeSpan(), 8.0);
        QCOMPARE(w.Chart->ViewEnd(), 1010.0);
        const QPoint middle(w.Chart->width() / 2, 10);
        const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(middle, w.Chart->mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.Chart, &event);
        };
        wheel(-120, Qt::ControlModifier);  // out, around the middle: the middle's time stays
        QCOMPARE(w.Chart->TimeSpan(), 10.0);
        QVERIFY(std::abs(w.Chart->ViewEnd() - 1011.0) < 1e-9);
        wheel(120, Qt::NoModifier);
        QVERIFY(std::abs(w.Chart->ViewEnd() - 1010.0) < 1e-9);  // the oldest's width: no further
        QTest::keyClick(w.Chart, Qt::Key_End);
        QVERIFY(!w.Chart->Paused());

        TEditionWindow samples(Editions[0]);
        for (int k = 0; k < 100; ++k)
            samples.Chart->AddPoint(0, k, QString());
        QWheelEvent event(middle, samples.Chart->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(samples.Chart, &event);
        QCOMPARE(samples.Chart->ScrollBack(), 2);
        QCOMPARE(samples.Chart->TimeSpan(), 10.0);
    }

    // Paused, the picture stands still however long the pause: on the
    // clock too, what leaves the history meanwhile stays in the picture.
    void pauseKeepsWhatLeavesTheHistory_data() { EditionRows(); }
    void pauseKeepsWhatLeavesTheHistory()
    {
        TClockWindow w(EditionOfRow());
        w.Chart->setHistoryLength(1000);
        for (int k = 0; k < 1000; ++k)
            w.Chart->AddPointAt(0, k * 0.01, 20 + (k * 7) % 50, QString());
        w.Chart->setViewEnd(TClockWindow::End);
        const QImage before = w.Screen();
        QVERIFY(AnyPixelOf(before, clRed));
        for (int k = 1000; k < 3000; ++k)
            w.Chart->AddPointAt(0, k * 0.01, 5, QString());
        w.Chart->update();
        QCOMPARE(w.Screen(), before);
    }

    // The value each channel shows at the right edge: live its newest;
    // paused, the last at or before the edge, on the clock and in samples
    // (also from a picture the pause froze); none before a channel's first.
    void edgeValues()
    {
        TEditionWindow w(Editions[0]);
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        for (int k = 1; k <= 5; ++k) {
            w.Chart->AddPointAt(0, k, 10 * k, QString());
            if (k >= 3)
                w.Chart->AddPointAt(1, k + 0.5, k, QString());
        }
        QCOMPARE(w.Chart->EdgeValue(0), 50.0);
        QCOMPARE(w.Chart->EdgeValue(1), 5.0);
        QVERIFY(std::isnan(w.Chart->EdgeValue(2)) && std::isnan(w.Chart->EdgeValue(-1)));
        const double none = std::nan("");
        for (const auto &[end, first, second] : {std::tuple{3.0, 30.0, none}, std::tuple{3.5, 30.0, 3.0},
                                                  std::tuple{0.5, none, none}, std::tuple{4.999, 40.0, 4.0}}) {
            w.Chart->setViewEnd(end);
            QCOMPARE(w.Chart->EdgeValue(0), first);
            QCOMPARE(w.Chart->EdgeValue(1), second);
        }

        TEditionWindow samples(Editions[0]);
        for (int k = 1; k <= 20; ++k)
            samples.Chart->AddPoint(0, k, QString());
        samples.Chart->setPaused(true);  // the tick grid's picture is frozen: it shows 20 at its edge
        samples.Chart->AddPoint(0, 21, QString());
        QCOMPARE(samples.Chart->EdgeValue(0), 20.0);
        samples.Chart->setSpan(5);  // a window that can move back in a history of 21
        samples.Chart->setScrollBack(5);
        QCOMPARE(samples.Chart->EdgeValue(0), 16.0);
    }

    // Times are named as the time base says, in the values under the
    // pointer and in what a screen reader reads.
    void timeTexts()
    {
        qputenv("TZ", "UTC");
        tzset();
        TClockWindow w(Editions[0]);
        w.Chart->AddPointAt(0, 1700000000.25, 57, QStringLiteral("Track Bar 1"));
        w.Chart->setTimeSpan(1);
        w.Chart->setViewEnd(1700000000.261);
        w.Screen();
        const int x = w.Chart->width() - 1 - 5;  // 10 ms back: the value's column
        QCOMPARE(w.Chart->ValuesAt(x), QStringLiteral("1700000000.2500 s: 57"));
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(w.Chart);
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("Track Bar 1: 57 at 1700000000.250 s"));
        QCOMPARE(chart->text(QAccessible::Description),
                 QStringLiteral("1 channel, 0 to 200, 1 s across, paused at 1700000000.261 s"));
        QVERIFY(w.Chart->setProperty("TimeBase", QStringLiteral("WallClock")));
        w.Screen();
        QCOMPARE(w.Chart->ValuesAt(x), QStringLiteral("22:13:20.250: 57"));
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("Track Bar 1: 57 at 22:13:20.250"));
    }

    // On the clock the CSV has a time column first and a line per distinct
    // time, oldest first, merged from the channels (empty where a channel
    // has none then); a channel's repeated time gives a line each; times
    // and values come back bit for bit.
    void valuesSavedWithTheirTimes()
    {
        TEditionWindow w(Editions[0]);
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->setHistoryLength(4);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        w.Chart->AddPointAt(0, 0.5, 1, QStringLiteral("a"));  // leaves the history of 4
        for (const auto &[channel, time, value] : std::vector<std::tuple<int, double, double>>{
                 {0, 1.0, 10}, {1, 1.0, 0.1}, {0, 1.25, std::nan("")}, {1, 2.0, -3e-300}, {0, 2.0, 12},
                 {0, 2.0, 13}, {1, 1e9 + 0.001, 1.0 / 3}})
            w.Chart->AddPointAt(channel, time, value, channel == 0 ? QStringLiteral("a") : QStringLiteral("b, c"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("values.csv"));
        QVERIFY2(w.Chart->SaveValues(file), qPrintable(w.Chart->SaveError()));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("time,a,\"b, c\"\r\n"
                                             "1,10,0.1\r\n"
                                             "1.25,,\r\n"
                                             "2,12,-3e-300\r\n"
                                             "2,13,\r\n"
                                             "1000000000.001,,0.3333333333333333\r\n"));
    }

    // A key or a wheel turn never raises out of its event handler, wherever
    // the picture stands and whatever the event says (a synthetic wheel
    // event may stand at NaN or far off the chart).
    void eventsAtTheEdgesRaiseNothing()
    {
        TEditionWindow w(Editions[0]);
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->AddPointAt(0, std::numeric_limits<double>::max(), 1, QString());
        for (const double end : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0.0}) {
            w.Chart->setViewEnd(end);
            for (const QPointF at : {QPointF(std::nan(""), 1), QPointF(-1e300, 1), QPointF(1e300, 1), QPointF(10, 1)})
                for (const int delta : {120, -120, 1 << 30, -(1 << 30)}) {
                    QWheelEvent event(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                                      Qt::NoScrollPhase, false);
                    QApplication::sendEvent(w.Chart, &event);
                    QWheelEvent plain(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                                      Qt::NoScrollPhase, false);
                    QApplication::sendEvent(w.Chart, &plain);
                }
            for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_Home})
                QTest::keyClick(w.Chart, key);
            QVERIFY(std::isfinite(w.Chart->ViewEnd()));
            QVERIFY(w.Chart->TimeSpan() >= TCustomKymoline::MinTimeSpan && w.Chart->TimeSpan() <= TCustomKymoline::MaxTimeSpan);
        }
    }

    // Through the meta-object a time span or gap time out of range changes
    // nothing; the setters raise.
    void timePropertiesOutOfRange()
    {
        TEditionWindow w(Editions[0]);
        for (double seconds : {0.0, -1.0, 0.0009, 864001.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
            QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setTimeSpan(seconds));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("TimeSpan .* refused")));
            w.Chart->setProperty("TimeSpan", seconds);
            QCOMPARE(w.Chart->TimeSpan(), 10.0);
        }
        for (double seconds : {-0.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
            QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setGapTime(seconds));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("GapTime .* refused")));
            w.Chart->setProperty("GapTime", seconds);
            QCOMPARE(w.Chart->GapTime(), 0.0);
        }
        QVERIFY(w.Chart->setProperty("TimeSpan", 0.5));
        QVERIFY(w.Chart->setProperty("XAxis", QStringLiteral("Time")));
        QCOMPARE(w.Chart->XAxis(), TCustomKymoline::TXAxis::Time);
        QCOMPARE(w.Chart->TimeSpan(), 0.5);
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->setViewEnd(std::nan("")));
    }
};

QTEST_MAIN(TestTimeAxis)
#include "tst_timeaxis.moc"
