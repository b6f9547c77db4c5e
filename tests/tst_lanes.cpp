// kymoplot's lanes: channels routed to the lane --lane gives them, each
// lane's chart on its own scale, channels moved between lanes with every
// value (while a reader keeps pushing), lanes opened and closed, and one X
// axis for all.
#include "Intake.h"
#include "LaneStack.h"
#include "Legend.h"
#include "Pixels.h"
#include "PlotLane.h"
#include "PlotWindow.h"
#include "Cursors.h"
#include "TracePalette.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <cmath>
#include <thread>

using namespace Kymoplot;

namespace {

const TIntake::TClock::time_point Start = TIntake::TClock::now();

// The values a lane's chart holds of its slot, oldest first.
std::vector<double> Held(TKymoline *chart, int slot)
{
    std::vector<double> values;
    if (slot > chart->LastChannel())
        return values;
    const Kymoline::TChannelHistory &history = chart->History();
    for (long long i = history.Pushed(slot) - history.Received(slot); i < history.Pushed(slot); ++i)
        values.push_back(history.At(slot, i));
    return values;
}

// The values window shows of channel, wherever it is.
std::vector<double> Shown(TPlotWindow &window, const TIntake &intake, int channel)
{
    const TLaneRoutes::TRoute route = intake.Routes().Route(channel);
    return route.Lane < 0 ? std::vector<double>() : Held(window.Lane(route.Lane)->Chart(), route.Slot);
}

QStringList LegendNames(TLegend *legend)
{
    QStringList names;
    for (int row = 0; row < legend->Entries(); ++row)
        names << legend->topLevelItem(row)->text(TLegend::Name);
    return names;
}

TPlotOptions LaneOptions(TPlotOptions::TXAxis axis, std::vector<std::vector<std::string>> lanes)
{
    TPlotOptions options;
    options.XAxis = axis;
    for (auto &members : lanes)
        options.Lanes.push_back({std::move(members), std::nullopt, std::nullopt});
    return options;
}

}  // namespace

class TestLanes : public QObject {
    Q_OBJECT

private slots:
    // Each channel in the lane that names it, by name, position or pattern,
    // the rest in the last; each lane its own range; a lane's picture holds
    // its own channels' colours and no other's.
    void routedByLane()
    {
        TPlotOptions options = LaneOptions(TPlotOptions::TXAxis::Time, {{"temp", "hum"}, {"power/#", "3"}, {}});
        options.Lanes[1].Min = -1;
        options.Lanes[1].Max = 1;
        TPlotWindow window(options);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Lanes(), 3);
        const auto feeds = window.OpenFeeds(1 << 12);
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        for (int i = 0; i < 50; ++i)
            intake.Read(QStringLiteral("hum:%1 temp:%2 millis:%3 power/a:%4 other:%5\n")
                            .arg(40 + i % 5)
                            .arg(20 + i % 3)
                            .arg(i * 10)
                            .arg(0.5)
                            .arg(-i)
                            .toStdString());
        for (int lane = 0; lane < window.Lanes(); ++lane)
            window.Lane(lane)->Chart()->TakeFeeds();
        window.Refresh();
        QCOMPARE(LegendNames(window.Lane(0)->Legend()), (QStringList{"hum", "temp"}));
        QCOMPARE(LegendNames(window.Lane(1)->Legend()), (QStringList{"millis", "power/a"}));
        QCOMPARE(LegendNames(window.Lane(2)->Legend()), (QStringList{"other"}));
        QCOMPARE(Held(window.Lane(1)->Chart(), 0).back(), 490.0);
        QCOMPARE(Held(window.Lane(2)->Chart(), 0).size(), std::size_t(50));
        QCOMPARE(window.Lane(1)->Chart()->RangePolicy(), TKymoline::TRangePolicy::Clip);
        QCOMPARE(window.Lane(1)->Chart()->ViewRange(), std::pair(-1.0, 1.0));
        QCOMPARE(window.Lane(0)->Chart()->RangePolicy(), TKymoline::TRangePolicy::Fit);
        // The charts stand in one column, one above another.
        const QRect top = window.Lane(0)->Chart()->geometry(), bottom = window.Lane(2)->Chart()->geometry();
        QCOMPARE(top.left(), bottom.left());
        QCOMPARE(top.width(), bottom.width());
        QVERIFY(top.bottom() < bottom.top());

        QTest::qWait(100);
        const QImage first = window.Lane(0)->Chart()->grab().toImage();
        const QImage last = window.Lane(2)->Chart()->grab().toImage();
        QVERIFY(AnyPixelOf(first, TraceColor(0)) && AnyPixelOf(first, TraceColor(1)));
        QVERIFY(!AnyPixelOf(first, TraceColor(4)));
        QVERIFY(AnyPixelOf(last, TraceColor(4)));
        QVERIFY(!AnyPixelOf(last, TraceColor(0)) && !AnyPixelOf(last, TraceColor(1)));
        window.Watch(nullptr);
    }

    // Moves back and forth, to a new lane and out of it again, while a
    // reader pushes as fast as it can: every value of each channel is held
    // once, in order, wherever the channel stands at the end; in samples
    // the lanes keep step.
    void movesLoseNothing_data()
    {
        QTest::addColumn<TPlotOptions::TXAxis>("axis");
        QTest::newRow("time") << TPlotOptions::TXAxis::Time;
        QTest::newRow("samples") << TPlotOptions::TXAxis::Samples;
    }
    void movesLoseNothing()
    {
        QFETCH(TPlotOptions::TXAxis, axis);
        TPlotOptions options = LaneOptions(axis, {{"a"}, {"b"}});
        options.History = 200000;
        TPlotWindow window(options);
        const auto feeds = window.OpenFeeds(1 << 10);  // small: the reader waits for the charts now and then
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetRows(axis == TPlotOptions::TXAxis::Samples);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        constexpr int Lines = 60000;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            std::string chunk;
            for (int i = 0; i < Lines; ++i) {
                chunk += "a:" + std::to_string(i) + " b:" + std::to_string(-i) + " c:" + std::to_string(2 * i) + "\n";
                if (chunk.size() > 2000 || i == Lines - 1) {
                    intake.Read(chunk);
                    chunk.clear();
                }
            }
            intake.End();
            done.store(true);
        });
        // a between its lane and b's, and out to a new lane and back; c
        // (placed in the last lane) along with it now and then.
        int moves = 0;
        while (!done.load()) {
            const int lane = intake.Routes().Route(0).Lane;
            if (lane >= 0 && window.MoveChannel(0, moves % 3 == 2 ? window.Lanes() : (lane == 0 ? 1 : 0)))
                ++moves;
            if (moves % 4 == 1)
                window.MoveChannel(2, intake.Routes().Route(2).Lane == 0 ? 1 : 0);
            QTest::qWait(2);
        }
        reader.join();
        for (int lane = 0; lane < window.Lanes(); ++lane)
            window.Lane(lane)->Chart()->TakeFeeds();
        QVERIFY2(moves >= 10, qPrintable(QString::number(moves)));
        QVERIFY(window.Lanes() <= 3);
        for (const auto &[channel, scale] : {std::pair(0, 1), std::pair(1, -1), std::pair(2, 2)}) {
            const std::vector<double> values = Shown(window, intake, channel);
            QCOMPARE(values.size(), std::size_t(Lines));
            for (int i = 0; i < Lines; ++i)
                if (values[std::size_t(i)] != double(scale * i))
                    QFAIL(qPrintable(QStringLiteral("channel %1, value %2 is %3").arg(channel).arg(i).arg(values[std::size_t(i)])));
        }
        QCOMPARE(intake.Counts().Values, std::uint64_t(3 * Lines));
        window.Refresh();
        QVERIFY(window.CountsText().contains(QStringLiteral("dropped 0,")));
        window.Watch(nullptr);
    }

    // A lane a move leaves empty closes; a lane closed from its menu gives
    // its channels, with their values, to the lane above it (the top lane's
    // to the one below).
    void lanesOpenAndClose()
    {
        TPlotOptions options = LaneOptions(TPlotOptions::TXAxis::Time, {{"a"}, {"b"}});
        TPlotWindow window(options);
        const auto feeds = window.OpenFeeds(1 << 12);
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        intake.Read("a:1 b:2\na:3 b:4\n");
        QVERIFY(window.MoveChannel(1, 2));  // a new lane
        QCOMPARE(window.Lanes(), 2);        // b's old lane closed
        QCOMPARE(intake.Routes().Route(1), (TLaneRoutes::TRoute{1, 0}));
        QVERIFY(!window.MoveChannel(1, 1));  // there already
        QVERIFY(!window.MoveChannel(7, 0));  // no such channel
        QCOMPARE(Shown(window, intake, 1), (std::vector<double>{2, 4}));
        intake.Read("a:5 b:6\n");
        QVERIFY(window.CloseLane(0));
        QCOMPARE(window.Lanes(), 1);
        QCOMPARE(Shown(window, intake, 0), (std::vector<double>{1, 3, 5}));
        QCOMPARE(Shown(window, intake, 1), (std::vector<double>{2, 4, 6}));
        QVERIFY(!window.CloseLane(0));  // the only lane stays
        window.Refresh();
        QCOMPARE(LegendNames(window.Legend()), (QStringList{"b", "a"}));
        // The lanes' limit.
        for (int lane = 1; lane < TPlotWindow::MaxLanes; ++lane)
            QVERIFY(window.MoveChannel(lane % 2, window.Lanes()));
        QCOMPARE(window.Lanes(), 2);  // each move left the lane before empty
        window.Watch(nullptr);
    }

    // A lane's menu: a range typed in (only two numbers in order are taken,
    // whatever the locale), Fit again, and Close, offered only beside
    // another lane.
    void laneMenu()
    {
        TPlotOptions options = LaneOptions(TPlotOptions::TXAxis::Time, {{"a"}, {"b"}});
        TPlotWindow window(options);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto feeds = window.OpenFeeds(1 << 12);
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        intake.Read("a:1 b:2\n");
        TKymoline *chart = window.Lane(1)->Chart();
        const auto action = [chart](const QString &text) {
            for (QAction *item : chart->ChannelMenu()->actions())
                if (item->text() == text)
                    return item;
            return static_cast<QAction *>(nullptr);
        };
        QVERIFY(action(QStringLiteral("Close lane"))->isVisible());
        action(QStringLiteral("Fixed range..."))->trigger();
        auto *dialog = window.findChild<QDialog *>();
        QVERIFY(dialog);
        auto *min = dialog->findChild<QLineEdit *>(QStringLiteral("min"));
        auto *max = dialog->findChild<QLineEdit *>(QStringLiteral("max"));
        auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        for (const auto &[low, high, accepted] : {std::tuple("-0,5", "3.3", false), std::tuple("2", "1", false),
                                                  std::tuple("x", "1", false), std::tuple("-0.5", "3.3", true)}) {
            min->setText(QString::fromLatin1(low));
            max->setText(QString::fromLatin1(high));
            QCOMPARE(ok->isEnabled(), accepted);
        }
        ok->click();
        QCOMPARE(chart->RangePolicy(), TKymoline::TRangePolicy::Clip);
        QVERIFY(chart->ViewRange() == std::pair(-0.5, 3.3));
        action(QStringLiteral("Fit range"))->trigger();
        QCOMPARE(chart->RangePolicy(), TKymoline::TRangePolicy::Fit);
        action(QStringLiteral("Close lane"))->trigger();  // (the chart goes with its lane, once its menu is done)
        QTRY_COMPARE(window.Lanes(), 1);
        QCOMPARE(LegendNames(window.Legend()), (QStringList{"a", "b"}));
        bool offered = false;
        for (QAction *item : window.Lane(0)->Chart()->ChannelMenu()->actions())
            offered = offered || (item->text() == QStringLiteral("Close lane") && item->isVisible());
        QVERIFY(!offered);
        window.Watch(nullptr);
    }

    // Paused, scrolled or zoomed in one lane, all lanes stand the same.
    void oneXAxis()
    {
        TPlotOptions options = LaneOptions(TPlotOptions::TXAxis::Time, {{"a"}, {"b"}, {"c"}});
        TPlotWindow window(options);
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto feeds = window.OpenFeeds(1 << 12);
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        intake.Read("a:1 b:2 c:3\n");
        TKymoline *middle = window.Lane(1)->Chart();
        middle->setViewEnd(5.5);
        QTRY_VERIFY(window.Lane(0)->Chart()->ViewEnd() == 5.5);
        for (int lane = 0; lane < 3; ++lane) {
            QVERIFY(window.Lane(lane)->Chart()->Paused());
            QVERIFY(window.Lane(lane)->Chart()->ViewEnd() == 5.5);
        }
        middle->setFocus();
        QTest::keyClick(middle, Qt::Key_Plus);  // zoom in
        QTest::keyClick(middle, Qt::Key_Left);
        QTRY_COMPARE(window.Lane(2)->Chart()->TimeSpan(), middle->TimeSpan());
        QVERIFY(middle->TimeSpan() < 10);
        QTRY_VERIFY(window.Lane(0)->Chart()->ViewEnd() == middle->ViewEnd());
        QVERIFY(middle->ViewEnd() != 5.5);
        QTest::keyClick(&window, Qt::Key_Space);  // resumes
        QTRY_VERIFY(!window.Lane(1)->Chart()->Paused());
        for (int lane = 0; lane < 3; ++lane)
            QVERIFY(!window.Lane(lane)->Chart()->Paused());
        // The pointer's line runs through every lane.
        auto *stack = window.findChild<TLaneStack *>();
        QVERIFY(stack);
        QTest::mouseMove(window.Lane(0)->Chart(), QPoint(40, 10));
        QTRY_VERIFY(stack->PointerX() >= 0);
        const QImage picture = stack->grab().toImage();
        const int x = stack->PointerX();
        const int below = window.Lane(2)->Chart()->geometry().center().y();
        QVERIFY(picture.pixel(x, below) != picture.pixel(x + 3, below));
        window.Watch(nullptr);
    }

    // A known signal on the device's clock: a ramp and a 2 Hz square. The
    // cursors read its values and period; the statistics in view and
    // between the cursors are those of the values themselves.
    void cursorsAndStatistics()
    {
        TPlotOptions options = LaneOptions(TPlotOptions::TXAxis::Time, {{"ramp"}, {"square"}});
        options.History = 5000;
        TPlotWindow window(options);
        window.resize(900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto feeds = window.OpenFeeds(1 << 14);
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetTimeField("t", 1000);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        std::vector<double> ramp, square;
        std::string lines;
        for (int i = 0; i <= 1000; ++i) {  // 10 s at 100 Hz
            ramp.push_back(0.5 * i);
            square.push_back((i / 25) % 2 ? 3.3 : 0);
            lines += "t:" + std::to_string(10 * i) + " ramp:" + std::to_string(0.5 * i).substr(0, 8) +
                     " square:" + (square.back() ? "3.3" : "0") + "\n";
        }
        intake.Read(lines);
        window.StandAt(10.0);
        QTRY_VERIFY(window.Lane(1)->Chart()->ViewEnd() == 10.0);

        window.SetCursor(TCursors::TWhich::A, 2.0);
        window.SetCursor(TCursors::TWhich::B, 2.75);
        window.Refresh();
        QVERIFY2(window.CursorText().contains(QStringLiteral("B - A 0.75 s")), qPrintable(window.CursorText()));
        QVERIFY2(window.CursorText().contains(QStringLiteral("1/(B - A) 1.33333 Hz")), qPrintable(window.CursorText()));
        QVERIFY(window.CursorText().startsWith(QStringLiteral("A 2.0")));
        TLegend *ramps = window.Lane(0)->Legend(), *squares = window.Lane(1)->Legend();
        QVERIFY(!ramps->isColumnHidden(TLegend::AtA));
        QCOMPARE(ramps->topLevelItem(0)->text(TLegend::AtA), QStringLiteral("100"));
        QCOMPARE(ramps->topLevelItem(0)->text(TLegend::AtB), QStringLiteral("137.5"));
        QCOMPARE(ramps->topLevelItem(0)->text(TLegend::Delta), QStringLiteral("37.5"));
        QCOMPARE(squares->topLevelItem(0)->text(TLegend::AtA), QStringLiteral("0"));     // 2.00 s: low
        QCOMPARE(squares->topLevelItem(0)->text(TLegend::AtB), QStringLiteral("3.3"));   // 2.75 s: high

        // Between the cursors: 2.00 s to 2.75 s, 76 values.
        window.ShowStatistics(true);
        window.Refresh();
        QVERIFY(!squares->isColumnHidden(TLegend::Mean));
        const auto expect = [](const std::vector<double> &values, int from, int to) {
            double sum = 0, squares = 0;
            for (int i = from; i < to; ++i)
                sum += values[std::size_t(i)];
            const double mean = sum / (to - from);
            for (int i = from; i < to; ++i)
                squares += (values[std::size_t(i)] - mean) * (values[std::size_t(i)] - mean);
            return std::pair(mean, std::sqrt(squares / (to - from)));
        };
        const auto cell = [](TLegend *legend, TLegend::TColumn column) { return legend->topLevelItem(0)->text(column).toDouble(); };
        const auto check = [&](int from, int to) {
            const auto [rampMean, rampDeviation] = expect(ramp, from, to);
            const auto [squareMean, squareDeviation] = expect(square, from, to);
            QCOMPARE(cell(ramps, TLegend::Least), ramp[std::size_t(from)]);
            QCOMPARE(cell(ramps, TLegend::Greatest), ramp[std::size_t(to - 1)]);
            QVERIFY2(std::abs(cell(ramps, TLegend::Mean) - rampMean) <= 1e-5 * rampMean, qPrintable(QString::number(rampMean)));
            QVERIFY2(std::abs(cell(ramps, TLegend::Deviation) - rampDeviation) <= 1e-5 * rampDeviation,
                     qPrintable(QString::number(rampDeviation)));
            QVERIFY(std::abs(cell(squares, TLegend::Mean) - squareMean) <= 1e-5 * squareMean);
            QVERIFY(std::abs(cell(squares, TLegend::Deviation) - squareDeviation) <= 1e-5 * squareDeviation);
        };
        check(200, 276);
        // In view: all of the 10 s.
        window.ClearCursors();
        window.Refresh();
        QVERIFY(ramps->isColumnHidden(TLegend::AtA));
        check(0, 1001);

        // A click sets A at the time of its column, Shift+click B; both
        // lines stand through every lane; Escape clears them.
        // (The legends widen for the cursors' columns, and the charts
        // narrow: a cursor stays at its time, not at its column.)
        TKymoline *chart = window.Lane(1)->Chart();
        const double a = chart->ColumnTime(100);
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(window.Cursors().A() == a);
        QTest::qWait(50);
        const double b = chart->ColumnTime(300);
        QTest::mouseClick(window.Lane(0)->Chart(), Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 20));
        QVERIFY(window.Cursors().B() == b);
        QVERIFY(window.Cursors().A() == a);
        QTest::qWait(50);
        window.Refresh();
        auto *stack = window.findChild<TLaneStack *>();
        QCOMPARE(stack->CursorX(false), std::optional(chart->TimeColumn(a)));
        QCOMPARE(stack->CursorX(true), std::optional(chart->TimeColumn(b)));
        const int ax = *stack->CursorX(false), bx = *stack->CursorX(true);
        QTest::qWait(50);
        const QImage picture = stack->grab().toImage();
        const int left = window.Lane(0)->Chart()->geometry().left();
        const auto columnHas = [&](int x, QRgb colour) {
            for (int y = window.Lane(0)->Chart()->geometry().top(); y <= chart->geometry().bottom(); ++y)
                if ((picture.pixel(left + x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) &&
                    y > chart->geometry().top())  // down into the last lane
                    return true;
            return false;
        };
        QVERIFY(columnHas(ax, qRgb(255, 215, 0)));
        QVERIFY(columnHas(bx, qRgb(255, 105, 180)));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.Cursors().Any());
        window.Watch(nullptr);
    }
};

QTEST_MAIN(TestLanes)
#include "tst_lanes.moc"
