/*
 * Tests the chart itself: what it stores for each channel, which calls make it paint and when, and
 * which pixels come out. Many tests fill a channel with one constant value, so its trace is flat
 * and must take up exactly one row, and then search a single row or column of the picture for a
 * colour. The Paints counter is set to zero just before the call under test, so the count belongs
 * to that call. Later tests let the colour event call back into the chart or throw while it
 * paints, and compare a chart repainted step by step with one drawn whole.
 */
#include "ChartFixture.h"
#include <kymoline/ErrorDisplay.h>

#include <QMenu>
#include <cmath>
#include <random>
#include <utility>

using namespace Kymoline;

// The expected coordinates rest on the fixture's chart: 500 x 241 pixels, 50 ticks, 10 grid lines
// and a range of 0 to 100. A value v then lies near row 240 - 2.4 v, and neighbouring values are
// 10 pixels apart, the newest at x = 500, just outside the picture. History slots count from 1,
// the oldest, to 100, the newest. A change to the fixture moves these numbers.
class TestChart : public QObject {
    Q_OBJECT

private slots:
    void defaultsAfterConstruction()
    {
        // Declared before the chart, so the chart is destroyed first. In the other order the owner
        // would delete a child that lives on the stack.
        QWidget owner;
        TKymoline chart(&owner);
        QCOMPARE(chart.parentWidget(), &owner);
        QCOMPARE(chart.property("ColorBackground").value<QColor>(), QColor(ColorToRgb(clBlack)));
        QCOMPARE(chart.property("ColorGrid").value<QColor>(), QColor(ColorToRgb(clGreen)));
        QCOMPARE(chart.property("HGridCount").toInt(), 5);
        QCOMPARE(chart.property("HTickCount").toInt(), 10);
        QCOMPARE(chart.property("Min").toInt(), 1);
        QCOMPARE(chart.property("Max").toInt(), 10);
        QCOMPARE(chart.property("ShowHint").toBool(), true);
        QCOMPARE(chart.property("AppendValueToHint").toBool(), false);
        QCOMPARE(chart.property("Hint").toString(), QString());
        QCOMPARE(chart.Align(), TGraphicControl::alClient);
        QVERIFY(chart.testAttribute(Qt::WA_OpaquePaintEvent));
        QVERIFY(!chart.OnColorQuery);
        QCOMPARE(chart.LastChannel(), 0);
        QCOMPARE(chart.History().ChannelCount(), 1);
        QVERIFY(chart.ChannelVisible(0));
        // Channel 0 exists from the start, filled with zeros, yet the menu is still empty: items
        // come with the first point.
        QCOMPARE(chart.History().Values(0), std::vector<double>(100, 0));
        QCOMPARE(chart.History().Length(), 100);
        QCOMPARE(chart.PopupMenu(), static_cast<QMenu *>(chart.ChannelMenu()));
        QCOMPARE(chart.ChannelMenu()->Count(), 0);
    }

    void propertiesByName()
    {
        QWidget owner;
        TKymoline chart(&owner);
        // setProperty returns false for a name the class does not declare, so the result tells a
        // real property from a dynamic one. The getters below then show that the value arrived.
        QVERIFY(chart.setProperty("HGridCount", 10));
        QVERIFY(chart.setProperty("Min", -5));
        QVERIFY(chart.setProperty("ColorBackground", QColor(ColorToRgb(clNavy))));
        QVERIFY(chart.setProperty("Align", TGraphicControl::alCustom));
        QCOMPARE(chart.HGridCount(), 10);
        QCOMPARE(chart.Min(), -5);
        QCOMPARE(chart.ColorBackground(), clNavy);
        QCOMPARE(chart.Align(), TGraphicControl::alCustom);
    }

    void pointRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        // Both ends belong to the range. An empty error text means that the value must be
        // accepted.
        QTest::newRow("Max is accepted") << 100 << QString();
        QTest::newRow("Min is accepted") << 0 << QString();
        QTest::newRow("above Max") << 101 << QStringLiteral("Point value out of range (101)");
        QTest::newRow("below Min") << -1 << QStringLiteral("Point value out of range (-1)");
    }
    void pointRange()
    {
        QFETCH(int, value);
        QFETCH(QString, error);
        TChartWindow w;
        w.Chart->AddPoint(0, 7, "a");
        // A copy of the whole history, taken before the call, to show that a refused value changes
        // nothing.
        const TChannelHistory before = w.Chart->History();
        w.Chart->Paints = 0;
        // One body serves both outcomes. If AddPoint returns, the row must expect no error and the
        // value 7 must have moved to slot 99. If it throws, the history, the caption "a" and the
        // paint count must be as before, so the value has to be checked before anything is stored.
        try {
            w.Chart->AddPoint(0, value, "b");
            QVERIFY2(error.isEmpty(), "no error raised");
            QCOMPARE(w.Chart->History().Slot(0, 100), value);
            QCOMPARE(w.Chart->History().Slot(0, 99), 7);
        } catch (const ERangeError &e) {
            QCOMPARE(e.Message(), error);
            QCOMPARE(QString::fromUtf8(e.what()), error);
            QCOMPARE(w.Chart->History().Values(0), before.Values(0));
            QCOMPARE(w.Chart->ChannelMenu()->Item(0)->Caption(), QStringLiteral("a"));
            QCOMPARE(w.Chart->Paints, 0);
        }
    }

    void channelIndexOutOfRange_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // The chart below has channels 0 and 1, so 2 would be taken as the next new channel and 3
        // is the first index that leaves a gap.
        QTest::newRow("skips a channel") << 3;
        QTest::newRow("far past the last") << 1000;
    }
    void channelIndexOutOfRange()
    {
        QFETCH(int, index);
        TChartWindow w;
        w.Chart->AddPoint(0, 5, "zero");
        w.Chart->AddPoint(1, 6, "one");
        w.Chart->Paints = 0;
        QVERIFY_THROWS_EXCEPTION(ERangeError, w.Chart->AddPoint(index, 9, "x"));
        // The macro above checks only the type of the exception, so the call is made again to read
        // its message. Repeating it does no harm, as a refused call leaves the chart unchanged.
        try {
            w.Chart->AddPoint(index, 9, "x");
        } catch (const ERangeError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Channel index out of range (%1)").arg(index));
        }
        QCOMPARE(w.Chart->LastChannel(), 1);
        QCOMPARE(w.Chart->History().ChannelCount(), 2);
        QCOMPARE(w.Chart->ChannelMenu()->Count(), 2);
        QCOMPARE(w.Chart->History().Slot(0, 100), 5);
        QCOMPARE(w.Chart->History().Slot(1, 100), 6);
        QCOMPARE(w.Chart->Paints, 0);
    }

    void channelsAreIntroducedInOrder()
    {
        TChartWindow w;
        for (int i = 0; i < 4; ++i)
            w.Chart->AddPoint(i, 10 * i, QStringLiteral("Channel %1").arg(i));
        QCOMPARE(w.Chart->LastChannel(), 3);
        QCOMPARE(w.Chart->History().ChannelCount(), 4);
        TPopupMenu *menu = w.Chart->ChannelMenu();
        QCOMPARE(menu->Count(), 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(w.Chart->ChannelVisible(i));
            QCOMPARE(w.Chart->History().Slot(i, 100), 10 * i);
            QCOMPARE(w.Chart->History().Slot(i, 99), 0);
            QCOMPARE(menu->Item(i)->Tag(), i);
            QCOMPARE(menu->Item(i)->Caption(), QStringLiteral("Channel %1").arg(i));
            QVERIFY(menu->Item(i)->isCheckable());
            QVERIFY(menu->Item(i)->isChecked());
        }
        // A later point with another caption renames the existing item and adds none.
        w.Chart->AddPoint(2, 1, "renamed");
        QCOMPARE(menu->Item(2)->Caption(), QStringLiteral("renamed"));
        QCOMPARE(menu->Count(), 4);
    }

    // Channel 0 exists before its first point: a first point for channel 1
    // must still leave item i belonging to channel i.
    void firstPointOnChannelOne()
    {
        TChartWindow w;
        // Accepted as the first point of all, because channel 0 already counts as existing and 1
        // is the next index.
        w.Chart->AddPoint(1, 3, "one");
        TPopupMenu *menu = w.Chart->ChannelMenu();
        QCOMPARE(menu->Count(), 2);
        QCOMPARE(menu->Item(0)->Tag(), 0);
        QCOMPARE(menu->Item(1)->Tag(), 1);
        QCOMPARE(menu->Item(1)->Caption(), QStringLiteral("one"));
        w.Chart->AddPoint(0, 4, "zero");
        QCOMPARE(menu->Item(0)->Caption(), QStringLiteral("zero"));
    }

    void historyKeepsTheLast100Values()
    {
        TChartWindow w;
        // For 1 to 100 the remainder is v itself, so the history fills exactly and value v ends up
        // in slot v.
        for (int v = 1; v <= 100; ++v)
            w.Chart->AddPoint(0, v % 101, {});
        for (int slot = 1; slot <= 100; ++slot)
            QCOMPARE(w.Chart->History().Slot(0, slot), slot);
        // One value more moves each slot down by one: 1 drops out, 2 becomes the oldest and 100
        // moves to slot 99.
        w.Chart->AddPoint(0, 0, {});
        QCOMPARE(w.Chart->History().Slot(0, 1), 2);
        QCOMPARE(w.Chart->History().Slot(0, 99), 100);
        QCOMPARE(w.Chart->History().Slot(0, 100), 0);
    }

    void addPointRepaintsAtOnce()
    {
        TChartWindow w;
        w.Fill(0, 25);
        w.Chart->Paints = 0;
        w.Chart->AddPoint(0, 50, {});
        // No event loop has run since the call, so the paint must have happened inside AddPoint.
        QCOMPARE(w.Chart->Paints, 1);
        // The newest segment climbs from row 180 to row 119 at the right edge.
        QCOMPARE(RowsOf(w.Chart->Buffer().Image(), 480, clRed), QList<int>{180});
        // The last segment runs from (490, 180) to (500, 119). At x = 499 it has climbed nine
        // tenths of 61 rows, which gives row 125.
        QVERIFY(IsColor(w.Chart->Buffer().Image(), 499, 125, clRed));
    }

    void settersRepaintOnlyOnChange_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("ColorBackground changed") << QByteArray("ColorBackground") << QVariant(QColor(ColorToRgb(clNavy))) << true;
        QTest::newRow("ColorBackground same") << QByteArray("ColorBackground") << QVariant(QColor(ColorToRgb(clBlack))) << false;
        QTest::newRow("ColorGrid changed") << QByteArray("ColorGrid") << QVariant(QColor(ColorToRgb(clWhite))) << true;
        QTest::newRow("ColorGrid same") << QByteArray("ColorGrid") << QVariant(QColor(ColorToRgb(clGreen))) << false;
        // The rows marked "same" use the fixture's settings, 10 grid lines and 50 ticks, not the
        // constructor's 5 and 10.
        QTest::newRow("HGridCount changed") << QByteArray("HGridCount") << QVariant(4) << true;
        QTest::newRow("HGridCount same") << QByteArray("HGridCount") << QVariant(10) << false;
        QTest::newRow("HTickCount changed") << QByteArray("HTickCount") << QVariant(20) << true;
        QTest::newRow("HTickCount same") << QByteArray("HTickCount") << QVariant(50) << false;
        // A new range or hint setting asks for no paint; a changed range shows with the next paint
        // that comes for another reason.
        QTest::newRow("Min never") << QByteArray("Min") << QVariant(-40) << false;
        QTest::newRow("Max never") << QByteArray("Max") << QVariant(400) << false;
        QTest::newRow("AppendValueToHint never") << QByteArray("AppendValueToHint") << QVariant(true) << false;
    }
    void settersRepaintOnlyOnChange()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(bool, repaints);
        TChartWindow w;
        w.Chart->Paints = 0;
        QVERIFY(w.Chart->setProperty(property, value));
        QCOMPARE(w.Chart->Paints, 0);  // never at once
        if (repaints) {
            QTRY_COMPARE(w.Chart->Paints, 1);
        } else {
            // Nothing announces a paint that does not come, so the event loop runs for a while to
            // give an unwanted one the chance to show.
            QTest::qWait(50);
            QCOMPARE(w.Chart->Paints, 0);
        }
        QCOMPARE(w.Chart->property(property).toLongLong(), value.toLongLong());
    }

    void gridRowsAndTickColumns()
    {
        TChartWindow w;
        w.Chart->setMin(1);  // the zeros of the fresh channel fall below the area
        const QImage picture = w.Picture();
        QCOMPARE(picture.size(), QSize(500, 241));
        QCOMPARE(RowsOf(picture, 5, clGreen), (QList<int>{0, 26, 53, 80, 106, 133, 160, 186, 213, 240}));
        QList<int> ticks;
        // The tick at x = 500 would be one past the last column, so 490 is the last one seen.
        for (int x = 0; x <= 490; x += 10)
            ticks << x;
        QCOMPARE(ColumnsOf(picture, 15, clGreen), ticks);
        QCOMPARE(picture.pixel(5, 15), ColorToRgb(clBlack));
        QVERIFY(!AnyPixelOf(picture, clRed));
    }

    // Tick columns are worked out again for a new width or tick count.
    void tickColumnsFollowWidthAndCount()
    {
        TChartWindow w;
        w.Fill(0, 50);
        const auto ticks = [](int step, int last) {
            QList<int> columns;
            for (int x = 0; x <= last; x += step)
                columns << x;
            return columns;
        };
        QCOMPARE(ColumnsOf(w.Picture(), 15, clGreen), ticks(10, 490));
        // Half the width with the same 50 ticks puts them 5 pixels apart; the 25 ticks set further
        // down bring the step back to 10.
        w.Chart->resize(250, 241);
        const QImage narrow = w.Picture();
        QCOMPARE(ColumnsOf(narrow, 15, clGreen), ticks(5, 245));
        QCOMPARE(RowsOf(narrow, 245, clRed), QList<int>{119});  // the traces join at the new columns
        w.Chart->setHTickCount(25);
        QCOMPARE(ColumnsOf(w.Picture(), 15, clGreen), ticks(10, 240));
    }

    void rightmostTickInsideAt501()
    {
        // One pixel wider, the tick at x = 500 falls on the last column, and so does the newest
        // point, which is outside at the usual width.
        TChartWindow w(501, 241);
        w.Chart->AddPoint(0, 50, {});
        const QImage picture = w.Picture();
        QVERIFY(IsColor(picture, 500, 15, clGreen));
        QVERIFY(IsColor(picture, 500, 119, clRed));  // newest point at the right edge
    }

    void valueRows_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("100") << 100 << 0;
        QTest::newRow("99") << 99 << 2;
        // The plain sum gives row 120, yet 119 is expected: the result falls just short of 120
        // before it is cut to a whole row. A rearranged formula that hits 120 exactly fails here,
        // while 99 (2.4, so row 2) and 1 (237.6, so row 237) would not notice.
        QTest::newRow("50 (extended precision)") << 50 << 119;
        QTest::newRow("25") << 25 << 180;
        QTest::newRow("1") << 1 << 237;
        QTest::newRow("0") << 0 << 240;
    }
    void valueRows()
    {
        QFETCH(int, value);
        QFETCH(int, row);
        TChartWindow w;
        QCOMPARE(w.Chart->ValueToY(value), row);
        w.Fill(0, value);
        const QImage picture = w.Picture();
        // A flat trace from the newest point (x = 500, outside) to the oldest
        // drawn one (x = 10, its end pixel left out).
        QCOMPARE(RowsOf(picture, 255, clRed), QList<int>{row});
        QCOMPARE(ColumnsOf(picture, row, clRed).first(), 11);
        QCOMPARE(ColumnsOf(picture, row, clRed).last(), 499);
    }

    void traceFollowsTheNewestValues()
    {
        TChartWindow w;
        for (int v = 1; v <= 100; ++v)
            w.Chart->AddPoint(0, v, {});
        const QImage picture = w.Picture();
        // The vertex of slot 100 - k sits at x = 500 - 10k.
        for (int k = 1; k <= 48; ++k)
            QVERIFY2(IsColor(picture, 500 - 10 * k, w.Chart->ValueToY(100 - k), clRed), qPrintable(QString::number(k)));
        QCOMPARE(RowsOf(picture, 5, clRed), QList<int>{});  // nothing left of the oldest drawn value
    }

    void colorQueryRecoloursVisibleChannels()
    {
        TChartWindow w;
        w.Fill(0, 20);
        w.Fill(1, 60);
        QList<int> asked;
        w.Chart->OnColorQuery = [&](TKymoline *sender, int index, TColor color) {
            // On failure QCOMPARE executes a bare return, which does not compile in a lambda that
            // returns a colour. The inner lambda returns nothing and takes that return; the
            // failure is still recorded.
            [&] { QCOMPARE(sender, w.Chart); QCOMPARE(color, ChannelPalette[index]); }();
            asked << index;
            return clWhite;
        };
        w.Chart->ToggleChannel(w.Chart->ChannelMenu()->Item(1));
        // Earlier paints may have asked for colours too; only the questions of the picture made
        // next should count.
        asked.clear();
        const QImage picture = w.Picture();
        QCOMPARE(asked, QList<int>{0});  // the hidden channel is not asked for
        QVERIFY(IsColor(picture, 255, w.Chart->ValueToY(20), clWhite));
        QVERIFY(!AnyPixelOf(picture, clLime));
        QVERIFY(!AnyPixelOf(picture, clRed));
        QCOMPARE(ChannelPalette[0], clRed);
    }

    // The colour event runs while the chart paints; a handler may call back
    // into the chart. It never paints inside its own paint, and the picture
    // under way keeps the scale it started with.
    void reentryFromTheColourEvent_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("AddPoint on the same chart") << QStringLiteral("AddPoint");
        QTest::newRow("range changed, rows read") << QStringLiteral("Scale");
        QTest::newRow("channel toggled") << QStringLiteral("Toggle");
    }
    void reentryFromTheColourEvent()
    {
        QFETCH(QString, call);
        TChartWindow w;
        w.Fill(0, 20);
        w.Fill(1, 50);
        bool entered = false;
        w.Chart->OnColorQuery = [&](TKymoline *sender, int index, TColor color) {
            // Acts on the first question for channel 0 only. The flag is set before the chart is
            // called back, so a further question raised by that call cannot start the change
            // again.
            if (index != 0 || std::exchange(entered, true))
                return color;
            if (call == QLatin1String("AddPoint"))
                sender->AddPoint(1, 80, {});
            if (call == QLatin1String("Scale")) {
                // ValueToY follows the new range at once: 50 of 200 lies where 25 of 100 did, at
                // row 180. The picture being painted must still use the old range, which the
                // checks on row 119 and row 192 show.
                sender->setMax(200);
                [&] { QCOMPARE(sender->ValueToY(50), 180); }();
            }
            if (call == QLatin1String("Toggle"))
                sender->ToggleChannel(sender->ChannelItem(1));
            return color;
        };
        w.Chart->Paints = 0;
        w.Chart->AddPoint(0, 20, {});
        // Still one paint, so the AddPoint made inside the handler must not have painted within
        // the paint under way.
        QCOMPARE(w.Chart->Paints, 1);
        const QImage picture = w.Chart->Buffer().Image().copy();
        if (call == QLatin1String("AddPoint")) {
            QCOMPARE(w.Chart->History().Slot(1, 100), 80);
            // The point shows with the next paint, which it asked for.
            QTRY_COMPARE(w.Chart->Paints, 2);
            // At the right edge the last segment climbs from 50 to 80. Row numbers grow downwards,
            // so even its lowest pixel there must have a smaller row than the value 50.
            const QList<int> newest = RowsOf(w.ScreenPicture(), 499, clLime);
            QVERIFY(!newest.isEmpty());
            QVERIFY(newest.last() < w.Chart->ValueToY(50));
        } else if (call == QLatin1String("Scale")) {
            QCOMPARE(RowsOf(picture, 255, clLime), QList<int>{119});  // 50 on 0..100
        } else {
            QVERIFY(!w.Chart->ChannelVisible(1));
            QVERIFY(!AnyPixelOf(picture, clLime));
        }
        // For the changed range the row is written out, because ValueToY(20) now answers for 0 to
        // 200. On the old range 20 lies 48 rows above the bottom, at 192.
        QCOMPARE(RowsOf(picture, 255, clRed), QList<int>{call == QLatin1String("Scale") ? 192 : w.Chart->ValueToY(20)});
    }

    // An error raised by the colour event while the chart paints ends the
    // paint cleanly: from AddPoint it comes out of AddPoint (the point is
    // stored); from a paint of the event loop it is shown once the loop is
    // back. Either way the chart goes on painting.
    void errorOfTheColourEventWhilePainting()
    {
        TChartWindow w;
        w.Fill(0, 40);
        QStringList shown;
        SetErrorDisplay([&](const QString &message) { shown << message; });
        bool refuse = true;
        w.Chart->OnColorQuery = [&](TKymoline *, int, TColor color) {
            if (std::exchange(refuse, false))
                throw ERangeError(QStringLiteral("Colour refused"));
            return color;
        };
        try {
            w.Chart->AddPoint(0, 70, {});
            QFAIL("no error raised");
        } catch (const ERangeError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Colour refused"));
        }
        // Unlike a value out of range, which is refused before it is stored, this point was stored
        // before the paint failed.
        QCOMPARE(w.Chart->History().Slot(0, 100), 70);
        QVERIFY(shown.isEmpty());

        w.Chart->Paints = 0;
        // The second 70 in a row makes the last segment flat, so at x = 499 the trace lies exactly
        // on the value's row. The two points of 30 further down do the same.
        w.Chart->AddPoint(0, 70, {});
        QCOMPARE(w.Chart->Paints, 1);
        QVERIFY(IsColor(w.ScreenPicture(), 499, w.Chart->ValueToY(70), clRed));

        refuse = true;
        // Only asks for a paint, which then comes from the event loop. No caller of the test is
        // there to catch the error, so it must reach the error display.
        w.Chart->Invalidate();
        QTRY_COMPARE(shown, QStringList{QStringLiteral("Colour refused")});
        w.Chart->AddPoint(0, 30, {});
        w.Chart->AddPoint(0, 30, {});
        QVERIFY(IsColor(w.ScreenPicture(), 499, w.Chart->ValueToY(30), clRed));
        SetErrorDisplay(nullptr);
    }

    void laterChannelsDrawOverEarlierOnes()
    {
        TChartWindow w;
        w.Fill(0, 40);
        w.Fill(1, 40);
        QCOMPARE(RowsOf(w.Picture(), 255, clLime), QList<int>{w.Chart->ValueToY(40)});
        // Equal values put both traces on the same pixels, so the later one must cover the earlier
        // one completely.
        QVERIFY(!AnyPixelOf(w.Picture(), clRed));
    }

    // A busy chart writes only the pixels of the traces that changed. Whatever
    // comes (values to any channel, gaps and values alone between them,
    // channels hidden and shown, a colour the colour event changes), the
    // screen shows the picture drawn whole, as a paused chart draws it.
    void keptPictureIsThePictureDrawnWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("max");  // after the first values
        QTest::newRow("17 steep channels crossing") << 500 << 50 << 17 << 100;
        QTest::newRow("one channel") << 500 << 50 << 1 << 100;
        QTest::newRow("ticks a pixel apart") << 120 << 120 << 5 << 100;
        QTest::newRow("ticks just over a pixel apart") << 130 << 100 << 6 << 100;
        QTest::newRow("64 channels") << 300 << 30 << 64 << 100;
        QTest::newRow("values beyond the top edge") << 200 << 40 << 6 << 60;
    }
    void keptPictureIsThePictureDrawnWhole()
    {
        QFETCH(int, width);
        QFETCH(int, ticks);
        QFETCH(int, channels);
        QFETCH(int, max);
        // Both charts get the same changes. live keeps the picture that its ordinary paints build
        // up; whole is paused whenever it is compared, so that it draws everything anew.
        TChartWindow live(width), whole(width);
        // The channel whose colour the event changes, or -1 for none. Both handlers refer to this
        // one variable, so the charts always agree on it.
        int recoloured = -1;
        for (TChartWindow *w : {&live, &whole}) {
            w->Chart->setHTickCount(quint8(ticks));
            w->Chart->OnColorQuery = [&recoloured](TKymoline *, int index, TColor color) {
                return index == recoloured ? clFuchsia : color;
            };
        }
        // A fixed seed repeats the same run, so the step named in a failure can be reached again.
        std::mt19937 random(20261217);
        // Random values must be drawn before this is called, not inside change: change runs once
        // for each chart, and the two would otherwise get different values.
        const auto each = [&](auto &&change) {
            change(live.Chart);
            change(whole.Chart);
        };
        // About one value in ten is NaN, a gap in the trace. Another tenth repeats a value of an
        // earlier channel, so that traces overlap; if that value is a gap, fails the range check
        // or does not exist because c is 0, a plain value from 0 to Max is drawn instead.
        const auto value = [&](int c) -> double {
            const unsigned kind = random() % 10;
            if (kind == 0)
                return std::nan("");
            const double other = c > 0 ? whole.Chart->History().Back(int(random() % unsigned(c)), 0) : -1;
            if (kind == 1 && other >= 0 && other <= whole.Chart->Max())  // on another channel's trace
                return other;
            return double(random() % unsigned(whole.Chart->Max() + 1));
        };
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < ticks + 1; ++i) {
                const double v = value(c);
                each([&](TKymoline *chart) { chart->AddPoint(c, v, {}); });
            }
        each([max](TKymoline *chart) { chart->setMax(max); });  // the values above it lie above the picture
        for (int step = 0; step < 300; ++step) {
            const int c = int(random() % unsigned(channels));
            const unsigned action = random() % 16;
            if (action == 0) {
                each([&](TKymoline *chart) { chart->SetChannelVisible(c, !chart->ChannelVisible(c)); });
            } else if (action == 1) {
                // Choosing the same channel a second time gives it back its own colour.
                recoloured = recoloured == c ? -1 : c;
                // The chart cannot know that its handler will now answer differently, so it has to
                // be told to paint.
                each([](TKymoline *chart) { chart->Invalidate(); });
            } else {
                const double v = value(c);
                each([&](TKymoline *chart) { chart->AddPoint(c, v, {}); });
            }
            // Runs the paints that were asked for, so the screen of live is up to date before it
            // is compared.
            QCoreApplication::processEvents();
            whole.Chart->setPaused(true);
            const QImage expected = whole.Picture();
            whole.Chart->setPaused(false);
            const QImage shown = live.ScreenPicture();
            if (shown != expected)
                QFAIL(qPrintable(QStringLiteral("step %1: %2").arg(step).arg(FirstDifference(shown, expected))));
        }
    }

    // A channel toggled after a resize draws before the next paint sizes the
    // picture: it draws within the picture it has, and the next paint shows
    // the whole chart at its new size.
    void toggleAfterResizeBeforePaint()
    {
        TChartWindow w;
        w.Fill(0, 30);
        w.Fill(1, 70);
        w.Window->resize(840, 420);
        w.Chart->setGeometry(10, 10, 800, 400);
        // Comes before any event is processed, so the kept picture is still 500 x 241 while the
        // chart already measures 800 x 400.
        w.Chart->SetChannelVisible(1, false);
        QCoreApplication::processEvents();
        const QImage shown = w.ScreenPicture();
        QCOMPARE(shown.size(), QSize(800, 400));
        QVERIFY(!RowsOf(shown, 799, clRed).isEmpty());
        QVERIFY(!AnyPixelOf(shown, clLime));
        w.Chart->setPaused(true);
        QCOMPARE(FirstDifference(shown, w.Picture()), QString());
    }

    // Channel 17 and beyond have colours of their own, not channel 0's red.
    void channelsPastTheClassicPalette()
    {
        TChartWindow w;
        // Makes room for the highest value used, 50 * 17 + 25 = 875. Neighbouring channels then
        // lie 50 apart, which is 12 rows, so no trace covers another.
        w.Chart->setMax(1000);
        for (int i = 0; i <= 17; ++i)
            w.Chart->AddPoint(i, 0, {});
        for (int i = 0; i <= 17; ++i)
            w.Fill(i, 50 * i + 25);
        const QImage picture = w.Picture();
        QCOMPARE(RowsOf(picture, 255, clRed), QList<int>{w.Chart->ValueToY(25)});
        QCOMPARE(RowsOf(picture, 255, PaletteColor(17)), QList<int>{w.Chart->ValueToY(875)});
        QVERIFY(PaletteColor(17) != clRed);
    }

    void freshChannelBelowMinIsCutOff()
    {
        TChartWindow w;
        // The new channel's values are all 0, below the new lower end, so the trace must vanish
        // instead of running along the bottom row.
        w.Chart->setMin(1);
        w.Chart->Refresh();
        QVERIFY(!AnyPixelOf(w.Chart->Buffer().Image(), clRed));
    }

    // Settings that would divide by zero draw something sensible instead.
    void degenerateSettings_data()
    {
        QTest::addColumn<int>("grids");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("gridRows");     // at x = 5
        QTest::addColumn<QList<int>>("traceRows");    // at x = 255
        QTest::addColumn<int>("tickColumnsAtRow15");
        QTest::newRow("no grid lines") << 0 << 50 << 100 << QList<int>{} << QList<int>{119} << 50;
        // The gap between lines is the height shared among one line fewer than there are, which is
        // nothing for a single line.
        QTest::newRow("one grid line on top") << 1 << 50 << 100 << QList<int>{0} << QList<int>{119} << 50;
        QTest::newRow("no ticks: no tick lines, no trace")
            << 10 << 0 << 100 << QList<int>{0, 26, 53, 80, 106, 133, 160, 186, 213, 240} << QList<int>{} << 0;
        QTest::newRow("Max = Min: bottom row")
            << 10 << 50 << 0 << QList<int>{0, 26, 53, 80, 106, 133, 160, 186, 213, 240} << QList<int>{240} << 50;
    }
    void degenerateSettings()
    {
        QFETCH(int, grids);
        QFETCH(int, ticks);
        QFETCH(int, max);
        QFETCH(QList<int>, gridRows);
        QFETCH(QList<int>, traceRows);
        QFETCH(int, tickColumnsAtRow15);
        TChartWindow w;
        // The comparison counts as 0 or 1, so the row with Max = Min = 0 stores 0, the one value
        // its range holds, and the others store 50. The fill comes before the settings, while the
        // range is still 0 to 100.
        w.Fill(0, 50 * (max != 0));
        w.Chart->setHGridCount(grids);
        w.Chart->setHTickCount(ticks);
        w.Chart->setMax(max);
        const QImage picture = w.Picture();
        QCOMPARE(RowsOf(picture, 5, clGreen), gridRows);
        QCOMPARE(RowsOf(picture, 255, clRed), traceRows);
        QCOMPARE(ColumnsOf(picture, 15, clGreen).size(), tickColumnsAtRow15);
    }

    void moreTicksThanHistoryStopsAtTheOldestValue()
    {
        TChartWindow w;
        w.Fill(0, 50);
        // The newest value stands at tick 150, and the oldest of the 100 lies 99 ticks to its
        // left, at tick 51. Ticks further left have no value to draw.
        w.Chart->setHTickCount(150);
        const QImage picture = w.Picture();
        // t = 500 / 150; slot 1 lies at x = Trunc(51 t) = 170, the end pixel left out.
        QCOMPARE(ColumnsOf(picture, 119, clRed).first(), 171);
        QCOMPARE(ColumnsOf(picture, 15, clGreen).size(), 150);  // 151 tick lines, x = 500 outside
    }

    void oneTickDrawsNoTrace()
    {
        TChartWindow w;
        w.Fill(0, 50);
        // The trace otherwise ends at the first tick, x = 10 with 50 ticks. With a single tick
        // that is x = 500, the newest point itself, so no segment is left.
        w.Chart->setHTickCount(1);
        const QImage picture = w.Picture();
        QVERIFY(!AnyPixelOf(picture, clRed));
        QCOMPARE(ColumnsOf(picture, 15, clGreen), QList<int>{0});
    }

    // A colour handler may change anything while the chart paints: shrink or
    // grow the history, clear the chart, toggle channels, pause, or ask for
    // the chart's picture. No memory fault, and the next picture is right.
    void handlersChangingTheChartWhilePainting_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("history of 1") << 0;
        QTest::newRow("history of 1000") << 1;
        QTest::newRow("clear") << 2;
        QTest::newRow("hide the next channel") << 3;
        QTest::newRow("pause") << 4;
        QTest::newRow("picture") << 5;
        QTest::newRow("fewer ticks") << 6;
        QTest::newRow("fewer ticks, while a picture is made") << 7;
    }
    void handlersChangingTheChartWhilePainting()
    {
        QFETCH(int, change);
        TChartWindow w;
        for (int c = 0; c < 3; ++c)
            w.Fill(c, 20 + 30 * c);
        bool once = true;
        QImage inner;
        w.Chart->OnColorQuery = [&](TKymoline *chart, int index, TColor color) {
            // The change happens at the first question for channel 0, while channels 1 and 2 are
            // still to be drawn. The flag is cleared first, because making a picture inside the
            // handler asks for the colours again.
            if (index != 0 || !std::exchange(once, false))
                return color;
            switch (change) {
            case 0: chart->setHistoryLength(1); break;
            case 1: chart->setHistoryLength(1000); break;
            case 2: chart->Clear(); break;
            case 3: chart->SetChannelVisible(1, false); break;
            case 4: chart->setPaused(true); break;
            case 5: inner = chart->Picture(); break;
            case 6:
            case 7: chart->setHTickCount(3); break;
            }
            return color;
        };
        // The last row makes the same change as the one before it, but while Picture() draws
        // instead of a paint of the screen.
        if (change == 7)
            (void)w.Chart->Picture();
        else
            w.Chart->Refresh();
        QCoreApplication::processEvents();
        if (change == 5)
            QCOMPARE(inner.size(), QSize(500, 241));
        // Without the handler the pictures compared below depend only on the state that the change
        // left behind.
        w.Chart->OnColorQuery = nullptr;
        const QImage after = w.Chart->Picture().convertToFormat(QImage::Format_RGB32);  // no paint of the screen
        QCOMPARE(after.pixel(0, 0), ColorToRgb(clGreen));
        // The expected picture was made without painting the screen, so the screen has to catch up
        // through a paint the chart asked for itself.
        QTRY_COMPARE(w.ScreenPicture(), after);  // a change made while painting shows too
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
