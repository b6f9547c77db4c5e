// The right edge of a picture on the clock: where it stands live, paused,
// and after each key, wheel turn and zoom.
#include "TimeView.h"

#include <QTest>

using namespace Kymoline;

using TKey = TViewWindow::TKey;
using TWhat = TTimeView::TMove::TWhat;
Q_DECLARE_METATYPE(TKey)
Q_DECLARE_METATYPE(TWhat)

class TestTimeView : public QObject {
    Q_OBJECT

private slots:
    // The edge follows the newest time stored, carried on by the clock
    // from when it came; an older time of another channel leaves it.
    void edgeFollowsTheNewestTime()
    {
        TTimeView view;
        QCOMPARE(view.End(3.0), 3.0);  // nothing held: the clock itself
        view.Stored(1000.0, 5.0);
        QCOMPARE(view.End(5.5), 1000.5);
        view.Stored(999.0, 6.0);
        QCOMPARE(view.End(6.0), 1001.0);
        view.Stored(1000.9, 6.0);  // the device's clock a little behind the chart's: it holds
        QCOMPARE(view.End(6.25), 1001.15);
        view.Pause(7.0);
        QCOMPARE(view.End(100.0), 1001.9);
        view.Stored(1005.0, 8.0);
        QCOMPARE(view.End(100.0), 1001.9);
        view.Resume();
        QCOMPARE(view.End(9.0), 1006.0);
        view.Cleared();
        QCOMPARE(view.End(9.0), 9.0);
    }

    // From a paused edge at 100 s (live at 200 s, oldest value at 50 s, 10 s
    // across): each key's move, kept between the oldest value's width and
    // the live edge.
    void keys_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<TKey>("key");
        QTest::addColumn<TWhat>("what");
        QTest::addColumn<double>("end");
        QTest::newRow("left: a tenth back") << 100.0 << TKey::Left << TWhat::To << 99.0;
        QTest::newRow("right: a tenth on") << 100.0 << TKey::Right << TWhat::To << 101.0;
        QTest::newRow("page up: a width back") << 100.0 << TKey::PageUp << TWhat::To << 90.0;
        QTest::newRow("page down: a width on") << 100.0 << TKey::PageDown << TWhat::To << 110.0;
        QTest::newRow("home: the oldest at the left edge") << 100.0 << TKey::Home << TWhat::To << 60.0;
        QTest::newRow("end: live") << 100.0 << TKey::End << TWhat::Live << 0.0;
        QTest::newRow("page up at the oldest stays") << 61.0 << TKey::PageUp << TWhat::To << 60.0;
        QTest::newRow("page down at the newest stays") << 195.0 << TKey::PageDown << TWhat::To << 200.0;
    }
    void keys()
    {
        QFETCH(double, from);
        QFETCH(TKey, key);
        TTimeView view;
        view.Stored(200.0, 1.0);
        view.MoveTo(from);
        const TTimeView::TMove move = view.Key(key, 1.0, {10, 50});
        QTEST(move.What, "what");
        QTEST(move.End, "end");
    }

    // A notch away is a tenth of the width back; parts of notches add up;
    // live, a turn forward is the parent's.
    void wheel()
    {
        TTimeView view;
        view.Stored(200.0, 1.0);
        QCOMPARE(view.Wheel(-120, 1.0, {10, 50}).What, TWhat::Pass);
        QCOMPARE(view.Wheel(240, 1.0, {10, 50}), (TTimeView::TMove{TWhat::To, 198.0}));
        view.MoveTo(198.0);
        QCOMPARE(view.Wheel(60, 1.0, {10, 50}).What, TWhat::Nothing);
        QCOMPARE(view.Wheel(60, 1.0, {10, 50}), (TTimeView::TMove{TWhat::To, 197.0}));
        QCOMPARE(view.Wheel(-100000, 1.0, {10, 50}), (TTimeView::TMove{TWhat::To, 200.0}));
    }

    // The time under the pointer stays under it; the span stays in its range.
    void zoom_data()
    {
        QTest::addColumn<double>("notches");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("end");
        QTest::newRow("in at the right edge") << 1.0 << 1.0 << 8.0 << 100.0;
        QTest::newRow("out at the right edge") << -1.0 << 1.0 << 12.5 << 100.0;
        QTest::newRow("in at the middle") << 1.0 << 0.5 << 8.0 << 99.0;
        QTest::newRow("out at the left edge") << -1.0 << 0.0 << 12.5 << 102.5;
        QTest::newRow("far in, to the least span") << 40.0 << 1.0 << 1.0 << 100.0;
        QTest::newRow("far out, to the greatest") << -40.0 << 0.0 << 20.0 << 110.0;
    }
    void zoom()
    {
        QFETCH(double, notches);
        QFETCH(double, fraction);
        const auto [span, end] = TTimeView::Zoom(notches, 10, 100, fraction, 1, 20);
        QTEST(span, "span");
        QTEST(end, "end");
    }
};

QTEST_APPLESS_MAIN(TestTimeView)
#include "tst_timeview.moc"
