// A longer history, a pause that keeps recording, scroll-back and the data
// commands of the channel menu, in both editions, on real pictures.
#include "EditionWindow.h"

#include <QAction>
#include <cmath>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

using namespace Kymoline;

namespace {

using TWindow = TEditionWindow;

}  // namespace

class TestPause : public QObject {
    Q_OBJECT

    static void EditionColumn() { EditionRows(); }
    static const TEdition &Edition() { return EditionOfRow(); }

private slots:
    void historyLengthRange_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        const struct {
            const char *name;
            int length;
            bool accepted;
        } cases[] = {{"one", 1, true},          {"a million", 1000000, true}, {"zero", 0, false},
                     {"negative", -5, false}, {"past a million", 1000001, false}};
        for (int i = 0; i < int(std::size(Editions)); ++i)
            for (const auto &c : cases)
                QTest::addRow("%s, %s", Editions[i].Name, c.name) << i << c.length << c.accepted;
    }
    void historyLengthRange()
    {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        TWindow w(Edition());
        QCOMPARE(w.Chart->HistoryLength(), 100);
        w.Chart->AddPoint(0, 42, {});
        try {
            w.Chart->setHistoryLength(length);
            QVERIFY(accepted);
            QCOMPARE(w.Chart->HistoryLength(), length);
            QCOMPARE(w.Chart->History().Back(0, 0), 42);
        } catch (const ERangeError &e) {
            QVERIFY(!accepted);
            QCOMPARE(e.Message(), QStringLiteral("History length out of range (%1)").arg(length));
            QCOMPARE(w.Chart->HistoryLength(), 100);
            QCOMPARE(w.Chart->History().Back(0, 0), 42);
        }
    }

    // While paused, points are recorded and the picture stands still, fed in
    // rounds (every channel a point) or unevenly; un-pausing shows them all.
    void pausedPictureStandsStill_data() { EditionRows("rounds", "in rounds", "unevenly"); }
    void pausedPictureStandsStill()
    {
        QFETCH(bool, rounds);
        TWindow w(Edition());
        for (int k = 0; k < 120; ++k)
            for (int c = 0; c < 3; ++c)
                w.Chart->AddPoint(c, (k * (c + 3)) % 200, QStringLiteral("Channel %1").arg(c));
        const QImage before = w.Screen();
        QSignalSpy paused(w.Chart, &TCustomKymoline::pausedChanged);
        w.Chart->setPaused(true);
        QCOMPARE(paused.size(), 1);
        int points[3] = {};
        for (int k = 0; k < 20; ++k)
            for (int c = 0; c < 3; ++c)
                if (rounds || (k + c) % 3 != 0) {
                    w.Chart->AddPoint(c, 150 + c, QStringLiteral("Channel %1").arg(c));
                    ++points[c];
                }
        // Raised by one for each point of the channel furthest ahead.
        QCOMPARE(w.Chart->ScrollBack(), *std::max_element(std::begin(points), std::end(points)));
        QCOMPARE(w.Chart->History().Back(0, 0), 150);  // recorded all the same
        w.Chart->update();
        QCOMPARE(w.Screen(), before);

        w.Chart->setPaused(false);
        QCOMPARE(w.Chart->ScrollBack(), 0);
        QCOMPARE(paused.size(), 2);
        const QImage live = w.Screen();
        QVERIFY(live != before);
        QCOMPARE(w.NewestRows(live), QList<int>{w.Row(150)});  // what arrived meanwhile
    }

    // However long the pause, the picture stands still: what leaves the
    // history meanwhile is gone from scroll-back, not from the picture.
    void longPauseStandsStill_data() { EditionColumn(); }
    void longPauseStandsStill()
    {
        TWindow w(Edition());
        for (int k = 0; k < 100; ++k)
            for (int c = 0; c < 2; ++c)
                w.Chart->AddPoint(c, (k * (c + 3)) % 200, QStringLiteral("Channel %1").arg(c));
        const QImage before = w.Screen();
        w.Chart->setPaused(true);
        for (int k = 0; k < 350; ++k)
            for (int c = 0; c < 2; ++c)
                w.Chart->AddPoint(c, 180 - 10 * c, QStringLiteral("Channel %1").arg(c));
        w.Chart->update();
        QCOMPARE(w.Screen(), before);
        const int oldest = 100 - (IsFull(Edition()) ? 50 : 51);
        QCOMPARE(w.Chart->ScrollBack(), oldest);  // as far back as the history reaches

        // Moved, the window shows the history: only the newest values are left.
        w.Chart->setFocus();
        QTest::keyClick(w.Chart, Qt::Key_Right);
        QCOMPARE(w.Chart->ScrollBack(), oldest - 1);
        w.Window->setFocus();
        QCOMPARE(w.NewestRows(w.Screen()), QList<int>{w.Row(180)});
    }

    // Scrolled back by k, the newest drawn value is the one k back; the
    // window stays inside the history.
    void scrolledBack_data() { EditionColumn(); }
    void scrolledBack()
    {
        TWindow w(Edition());
        for (int v = 0; v < 100; ++v)
            w.Chart->AddPoint(0, 2 * v, {});  // the newest is 198, one back 196, ...
        // A flat stretch at the newest column, so that its pixel is the value's row.
        const auto newestRow = [&](int back) {
            w.Chart->setScrollBack(back);
            return w.NewestRows(w.Screen());
        };
        QCOMPARE(w.Chart->ScrollBack(), 0);
        QVERIFY(newestRow(0).contains(w.Row(198)));
        QVERIFY(newestRow(7).contains(w.Row(198 - 14)));
        QCOMPARE(w.Chart->ScrollBack(), 7);
        const int window = IsFull(Edition()) ? 50 : 51;
        w.Chart->setScrollBack(1000);
        QCOMPARE(w.Chart->ScrollBack(), 100 - window);
        w.Chart->setScrollBack(-3);
        QCOMPARE(w.Chart->ScrollBack(), 0);
    }

    // However the tick count changes, the window keeps inside the history:
    // ScrollBack never reaches the oldest sample's far side.
    void windowInsideHistoryAsTicksChange_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("ticksBefore");
        QTest::addColumn<int>("ticksAfter");
        QTest::addColumn<int>("fullScroll");
        QTest::addColumn<int>("directScroll");
        const struct {
            const char *name;
            int before, after, full, direct;
        } cases[] = {{"no ticks", 0, 0, 99, 99},
                     {"wider window", 10, 80, 20, 19},
                     {"narrower window", 80, 10, 20, 19},
                     {"ticks off", 80, 0, 20, 19}};
        for (int i = 0; i < int(std::size(Editions)); ++i)
            for (const auto &c : cases)
                QTest::addRow("%s, %s", Editions[i].Name, c.name) << i << c.before << c.after << c.full << c.direct;
    }
    void windowInsideHistoryAsTicksChange()
    {
        QFETCH(int, ticksBefore);
        QFETCH(int, ticksAfter);
        QFETCH(int, fullScroll);
        QFETCH(int, directScroll);
        TWindow w(Edition());
        for (int v = 0; v < 100; ++v)
            w.Chart->AddPoint(0, v, {});
        w.Chart->setHTickCount(quint8(ticksBefore));
        w.Chart->setScrollBack(1000);
        w.Chart->setHTickCount(quint8(ticksAfter));
        const int scroll = IsFull(Edition()) ? fullScroll : directScroll;
        QCOMPARE(w.Chart->ScrollBack(), scroll);
        QVERIFY(w.Chart->ScrollBack() < w.Chart->HistoryLength());
        if (ticksAfter > 0)  // the oldest sample in reach is still drawn
            QVERIFY(!w.NewestRows(w.Screen()).isEmpty());
    }

    // The keys and the wheel move the window; scrolling back pauses a live
    // chart, and End returns to the live picture.
    void keysAndWheel_data() { EditionColumn(); }
    void keysAndWheel()
    {
        TWindow w(Edition());
        w.Chart->setHistoryLength(500);
        for (int i = 0; i < 500; ++i)
            w.Chart->AddPoint(0, i % 200, {});
        const int window = IsFull(Edition()) ? 50 : 51;
        w.Chart->setFocus();
        const struct {
            Qt::Key key;
            int scroll;
            bool paused;
        } steps[] = {{Qt::Key_Right, 0, false},  {Qt::Key_Left, 1, true},     {Qt::Key_Left, 2, true},
                     {Qt::Key_PageUp, 52, true}, {Qt::Key_Right, 51, true},   {Qt::Key_PageDown, 1, true},
                     {Qt::Key_Home, 500 - window, true}, {Qt::Key_End, 0, false}, {Qt::Key_PageUp, 50, true},
                     {Qt::Key_End, 0, false}};
        for (const auto &step : steps) {
            QTest::keyClick(w.Chart, step.key);
            QCOMPARE(w.Chart->ScrollBack(), step.scroll);
            QCOMPARE(w.Chart->Paused(), step.paused);
        }
        const QPoint at(20, 20);
        const auto wheel = [&](int notches) {
            QWheelEvent event(at, w.Chart->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.Chart, &event);
            return event.isAccepted();
        };
        QVERIFY(!wheel(-1));  // live: nothing ahead, the parent may scroll
        QVERIFY(!w.Chart->Paused());
        QVERIFY(wheel(3));
        QVERIFY(wheel(-1));
        QCOMPARE(w.Chart->ScrollBack(), 2);
        QVERIFY(w.Chart->Paused());
    }

    // Home reaches back to the oldest value received, not into the slots the
    // history has never filled.
    void scrollBackReachesTheOldestValueReceived_data() { EditionColumn(); }
    void scrollBackReachesTheOldestValueReceived()
    {
        TWindow w(Edition());
        w.Chart->setHistoryLength(3600);
        for (int i = 0; i < 480; ++i)
            for (int c = 0; c < 2; ++c)
                w.Chart->AddPoint(c, 20 + 30 * c, {});
        w.Chart->setFocus();
        QTest::keyClick(w.Chart, Qt::Key_Home);
        const int window = IsFull(Edition()) ? 50 : 51;
        QCOMPARE(w.Chart->ScrollBack(), 480 - window);
        w.Window->setFocus();
        // The window's oldest sample is the first value received: the traces
        // reach the left end of the window, at their values.
        const QImage screen = w.Screen();
        const int column = IsFull(Edition()) ? w.Chart->width() / 50 + 2 : 2;
        QVERIFY(screen.pixel(column, w.Row(20)) == qRgb(0xFF, 0, 0));
        QVERIFY(screen.pixel(column, w.Row(50)) == qRgb(0, 0xFF, 0));
    }

    // While scrolled back a thin bar along the bottom edge shows where the
    // window lies in the history; live, or paused and not moved, there is none.
    void scrollPositionBar_data() { EditionColumn(); }
    void scrollPositionBar()
    {
        TWindow w(Edition());
        for (int i = 0; i < 100; ++i)
            w.Chart->AddPoint(0, 150, {});
        const int bottom = w.Chart->height() - 1, width = w.Chart->width();
        const QRgb silver = qRgb(0xC0, 0xC0, 0xC0), green = qRgb(0, 0x80, 0);
        const auto barColumns = [&](const QImage &screen, QRgb rgb) {
            QList<int> columns;
            for (int x = 0; x < width; ++x)
                if (screen.pixel(x, bottom) == rgb && screen.pixel(x, bottom - 2) == rgb)
                    columns << x;
            return columns;
        };
        QVERIFY(barColumns(w.Screen(), silver).isEmpty());
        w.Chart->setPaused(true);
        QVERIFY(barColumns(w.Screen(), silver).isEmpty());
        w.Chart->setScrollBack(50);  // the oldest window of the 100 values
        QImage screen = w.Screen();
        const int window = IsFull(Edition()) ? 50 : 51;
        const QList<int> thumb = barColumns(screen, silver);
        QVERIFY(!thumb.isEmpty());
        const int back = w.Chart->ScrollBack();  // 50, or 49 for the direct edition's wider window
        QCOMPARE(back, 100 - window);
        QCOMPARE(thumb.first(), std::max(0, 100 - back - window) * width / 100);
        QCOMPARE(thumb.last(), (100 - back) * width / 100 - 1);
        QCOMPARE(barColumns(screen, green).size(), width - thumb.size());
        w.Chart->setPaused(false);
        QVERIFY(barColumns(w.Screen(), silver).isEmpty());
    }

    // A channel that appears while paused joins the picture when it resumes.
    void channelAppearingWhilePaused_data() { EditionColumn(); }
    void channelAppearingWhilePaused()
    {
        TWindow w(Edition());
        w.Chart->AddPoint(0, 100, QStringLiteral("zero"));
        const QImage before = w.Screen();
        w.Chart->setPaused(true);
        for (int k = 0; k < 5; ++k)
            w.Chart->AddPoint(1, 60, QStringLiteral("one"));
        QCOMPARE(w.Screen(), before);
        w.Chart->setPaused(false);
        const QImage live = w.Screen();
        bool lime = false;
        for (int y = 0; y < live.height() && !lime; ++y)
            lime = live.pixel(w.NewestColumn(), y) == qRgb(0, 0xFF, 0);
        QVERIFY(lime);
    }

    // On the clock a channel that appears while paused is drawn at once (the
    // picture is the history's at the paused time): its values, the value
    // hint and the range read the history, never the paused picture's
    // record of the channels it began with.
    void channelAppearingWhilePausedOnTheClock_data() { EditionColumn(); }
    void channelAppearingWhilePausedOnTheClock()
    {
        TWindow w(Edition());
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        w.Chart->AddPointAt(0, 1.0, 5.0, QStringLiteral("zero"));
        w.Chart->AddPointAt(0, 2.0, 6.0, QStringLiteral("zero"));
        w.Chart->setPaused(true);
        w.Chart->AddPointAt(1, 1.5, 50.0, QStringLiteral("one"));
        w.Chart->AddPointAt(1, 1.8, 55.0, QStringLiteral("one"));
        const QImage picture = w.Screen();
        QVERIFY(w.Chart->ViewRange().second >= 55);
        QVERIFY(!std::isnan(w.Chart->EdgeValue(1)));
        const int x = w.Chart->TimeColumn(1.8);
        QVERIFY(w.Chart->ValueAtColumn(1, x) == 55.0);
        QVERIFY(w.Chart->ValuesAt(x).contains(QStringLiteral("55")));
        QVERIFY(!picture.isNull());
    }

    // The data commands follow the channel items, however many channels come
    // after they were switched on; off, the menu is the channels' alone.
    void dataCommandsInTheMenu_data() { EditionColumn(); }
    void dataCommandsInTheMenu()
    {
        TWindow w(Edition());
        TPopupMenu *menu = w.Chart->ChannelMenu();
        QVERIFY(!w.Chart->DataCommands());
        w.Chart->AddPoint(0, 1, QStringLiteral("zero"));
        w.Chart->setDataCommands(true);
        w.Chart->AddPoint(1, 1, QStringLiteral("one"));
        w.Chart->AddPoint(2, 1, QStringLiteral("two"));
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 7);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(actions[i], static_cast<QAction *>(w.Chart->ChannelItem(i)));
        QVERIFY(actions[3]->isSeparator());
        QCOMPARE(actions[4]->text(), QStringLiteral("Pause"));
        QCOMPARE(actions[5]->text(), QStringLiteral("Save values..."));
        QCOMPARE(actions[6]->text(), QStringLiteral("Save picture..."));

        actions[4]->trigger();
        QVERIFY(w.Chart->Paused());
        QCOMPARE(actions[4]->text(), QStringLiteral("Resume"));
        actions[4]->trigger();
        QVERIFY(!w.Chart->Paused());
        w.Chart->setPaused(true);
        QCOMPARE(actions[4]->text(), QStringLiteral("Resume"));

        w.Chart->setDataCommands(false);
        w.Chart->AddPoint(3, 1, QStringLiteral("three"));
        QCOMPARE(menu->actions().size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(menu->actions()[i], static_cast<QAction *>(w.Chart->ChannelItem(i)));
        // With the commands on, the menu opens before the first point too.
        TWindow fresh(Edition());
        fresh.Chart->setDataCommands(true);
        QCOMPARE(fresh.Chart->ChannelMenu()->actions().size(), 4);
    }
};

QTEST_MAIN(TestPause)
#include "tst_pause.moc"
