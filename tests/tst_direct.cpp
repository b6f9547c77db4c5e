// The direct edition: whole-pixel spacing, rows 1..Height-1, and what a
// property write shows on the screen at once.
#include "ChartFixture.h"

using namespace Kymoline;

namespace {

// The demo program's chart.
struct TDemoChart : TChartWindow {
    // 400 divides evenly by the 50, 25 and 200 ticks used below (8, 16 and 2 pixels), while 181
    // rows over 10 grid lines leave a remainder of 1, so the expected rows depend on the division
    // being cut to whole pixels.
    TDemoChart() : TChartWindow(400, 181) {}
};

// Inclusive at both ends when the step lands on last: Steps(18, 18, 162) gives nine values. The
// sign of step picks the direction, and a range that starts past last is empty. The step must not
// be 0, or the loop does not end once first >= last.
QList<int> Steps(int first, int step, int last)
{
    QList<int> values;
    for (int v = first; step > 0 ? v <= last : v >= last; v += step)
        values << v;
    return values;
}

// Column x itself is not searched: the copy takes columns 0 to x - 1.
bool AnyPixelLeftOf(const QImage &image, int x, TColor color)
{
    return AnyPixelOf(image.copy(0, 0, x, image.height()), color);
}

}  // namespace

// Each test builds its own chart, so none depends on another's settings. Lines are counted along
// one column or row that the crossing lines miss: column 3 lies between the tick lines at 0 and 8,
// row 5 above the first grid row.
class TestDirect : public QObject {
    Q_OBJECT

private slots:
    void defaults()
    {
        QWidget owner;
        TKymoline chart(&owner);
        QCOMPARE(chart.parentWidget(), &owner);
        QCOMPARE(chart.HGridCount(), 5);
        QCOMPARE(chart.HTickCount(), 10);
        QCOMPARE(chart.Min(), 1);
        QCOMPARE(chart.Max(), 10);
        QCOMPARE(chart.ColorBackground(), clBlack);
        QCOMPARE(chart.ColorGrid(), clGreen);
        QCOMPARE(chart.Align(), TGraphicControl::alClient);
        QCOMPARE(chart.LastChannel(), 0);
        QVERIFY(!chart.testAttribute(Qt::WA_OpaquePaintEvent));
        QVERIFY(!chart.ShowHint());
        QVERIFY(chart.property("HTickCount").isValid());
        QVERIFY(chart.property("Hint").isValid());
        // ShowHint can be read from C++, as above, but must not be reachable by name through the
        // meta-object.
        QVERIFY(!chart.property("ShowHint").isValid());
        QVERIFY(!chart.property("AppendValueToHint").isValid());
    }

    // On an owner already on screen the chart shows at once, and its
    // construction draws background and grid there (at 100 x 100, before it
    // fills its owner): the colour setters draw on every write.
    void constructionOnAShownOwnerDraws()
    {
        QWidget owner;
        owner.resize(300, 200);
        // A white owner tells the pixels the chart has not covered from its black background.
        QPalette white = owner.palette();
        white.setColor(QPalette::Window, Qt::white);
        owner.setPalette(white);
        owner.setAutoFillBackground(true);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        const auto screen = [&owner] {
            return owner.screen()->grabWindow(owner.winId(), 0, 0, 300, 200).toImage().convertToFormat(QImage::Format_RGB32);
        };

        auto *chart = new TKymoline(&owner);
        QVERIFY(chart->isVisible());
        QImage shown = screen();  // no event handled since the constructor
        // Still the default counts at 100 x 100: 100 div 5 = 20 rows between grid lines, 100 div
        // 10 = 10 columns between ticks.
        QCOMPARE(RowsOf(shown, 3, clGreen), (QList<int>{20, 40, 60, 80}));
        QCOMPARE(ColumnsOf(shown, 5, clGreen), Steps(0, 10, 90));
        QVERIFY(IsColor(shown, 3, 5, clBlack));
        // Outside the first 100 x 100 the owner still shows, which proves the grab came before the
        // chart was resized.
        QCOMPARE(shown.pixel(150, 150), qRgb(255, 255, 255));

        QTRY_VERIFY(IsColor(screen(), 155, 155, clBlack));  // then it fills its owner
        QCOMPARE(chart->geometry(), owner.rect());
    }

    void gridAtWholePixelSpacing()
    {
        TDemoChart w;
        const QImage picture = w.Picture();
        // gs = 181 div 10 = 18: nine inner lines, none at the edges.
        QCOMPARE(RowsOf(picture, 3, clGreen), Steps(18, 18, 162));
        // ts = 400 div 50 = 8: fifty tick lines from 392 down to 0.
        QCOMPARE(ColumnsOf(picture, 5, clGreen), Steps(0, 8, 392));
        QVERIFY(IsColor(picture, 3, 5, clBlack));
    }

    void valueRows_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("Max") << 100 << 1;
        QTest::newRow("middle") << 50 << 90;
        QTest::newRow("Min") << 0 << 180;
    }
    // Checks the mapping twice: as ValueToY computes it and as a flat trace lands near both edges.
    // Rows 1 and 180 have their middle at 90.5, and 50 is expected on row 90.
    void valueRows()
    {
        QFETCH(int, value);
        QFETCH(int, row);
        TDemoChart w;
        QCOMPARE(w.Chart->ValueToY(value), row);
        w.Fill(0, value);
        const QImage picture = w.Picture();
        QCOMPARE(RowsOf(picture, 397, clRed), QList<int>{row});
        QCOMPARE(RowsOf(picture, 1, clRed), QList<int>{row});
    }

    // 51 values from x = 400 down to x = 0; the last line leaves out its end
    // pixel, so the tick line at x = 0 stays whole.
    void traceJoinsTheNewest51Values()
    {
        TDemoChart w;
        for (int v = 1; v <= 100; ++v)
            w.Chart->AddPoint(0, v, {});
        const QImage picture = w.Picture();
        // Value 100 - k sits k ticks of 8 pixels left of x = 400: k = 1 is 99 at x = 392, k = 49
        // is 51 at x = 8. k = 0 is skipped because x = 400 is outside the picture.
        for (int k = 1; k < 50; ++k)
            QVERIFY2(IsColor(picture, (50 - k) * 8, w.Chart->ValueToY(100 - k), clRed), qPrintable(QString::number(k)));
        QVERIFY(IsColor(picture, 0, w.Chart->ValueToY(50), clGreen));
        // Red in column 1 shows that the last segment does run towards x = 0 and only its end
        // pixel is missing.
        QVERIFY(!RowsOf(picture, 1, clRed).isEmpty());
    }

    void addPointShowsAtOnce()
    {
        TDemoChart w;
        w.Fill(0, 20);
        w.Chart->Paints = 0;
        w.Chart->AddPoint(0, 50, {});
        QCOMPARE(w.Chart->Paints, 1);
        const QImage screen = w.ScreenPicture();
        QCOMPARE(RowsOf(screen, 300, clRed), QList<int>{w.Chart->ValueToY(20)});
        // The segment from 20 up to 50 is steep, so it may cover several rows of this column; only
        // its presence is checked.
        QVERIFY(!RowsOf(screen, 399, clRed).isEmpty());  // the newest value
        // What was drawn at once must match a full rendering of the same state.
        QCOMPARE(screen, w.Picture());
    }

    // Three rows write the value already set: a setter that returned early on an unchanged value
    // would leave the traces standing and fail here.
    void gridSetterWipesTracesUntilTheNextPoint_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<TColor>("background");
        QTest::newRow("same background") << QByteArray("ColorBackground") << QVariant(QColor(ColorToRgb(clBlack))) << clBlack;
        QTest::newRow("new background") << QByteArray("ColorBackground") << QVariant(QColor(ColorToRgb(clNavy))) << clNavy;
        QTest::newRow("same grid colour") << QByteArray("ColorGrid") << QVariant(QColor(ColorToRgb(clGreen))) << clBlack;
        QTest::newRow("same grid count") << QByteArray("HGridCount") << QVariant(10) << clBlack;
    }
    void gridSetterWipesTracesUntilTheNextPoint()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(TColor, background);
        TDemoChart w;
        w.Fill(0, 50);
        QVERIFY(AnyPixelOf(w.ScreenPicture(), clRed));

        w.Chart->Paints = 0;
        QVERIFY(w.Chart->setProperty(property, value));
        QCOMPARE(w.Chart->Paints, 1);
        QImage screen = w.ScreenPicture();
        QVERIFY(!AnyPixelOf(screen, clRed));
        QVERIFY(IsColor(screen, 3, 5, background));
        QCOMPARE(RowsOf(screen, 3, clGreen), Steps(18, 18, 162));

        // The traces were wiped from the screen only; one more point brings back the whole line,
        // over the new background.
        w.Chart->AddPoint(0, 50, {});
        screen = w.ScreenPicture();
        QCOMPARE(RowsOf(screen, 397, clRed), QList<int>{90});
        QVERIFY(IsColor(screen, 3, 5, background));
    }

    void scaleAndTickWritesShowWithTheNextPoint()
    {
        TDemoChart w;
        w.Fill(0, 50);
        w.Chart->Paints = 0;
        w.Chart->setHTickCount(25);
        w.Chart->setMin(50);
        w.Chart->setMax(150);
        QCOMPARE(w.Chart->Paints, 0);
        // The screen still has the old 8-pixel ticks although the count is already 25.
        QCOMPARE(ColumnsOf(w.ScreenPicture(), 5, clGreen), Steps(0, 8, 392));

        w.Chart->AddPoint(0, 50, {});
        const QImage screen = w.ScreenPicture();
        // 400 div 25 = 16, so the tick lines run from 384 down to 0. With Min now 50, the value 50
        // moves from the middle to the bottom row.
        QCOMPARE(ColumnsOf(screen, 5, clGreen), Steps(0, 16, 384));
        QCOMPARE(RowsOf(screen, 397, clRed), QList<int>{180});
    }

    void toggleShowsAtOnce()
    {
        TDemoChart w;
        w.Fill(0, 30);
        w.Fill(1, 70);
        w.Chart->Paints = 0;
        w.Chart->ToggleChannel(w.Chart->ChannelMenu()->Item(1));
        QCOMPARE(w.Chart->Paints, 1);
        QImage screen = w.ScreenPicture();
        QVERIFY(!AnyPixelOf(screen, clLime));
        QVERIFY(AnyPixelOf(screen, clRed));

        // The same toggle by way of the menu action: it must show the channel again with one
        // paint, not two.
        w.Chart->ChannelMenu()->Item(1)->trigger();
        QCOMPARE(w.Chart->Paints, 2);
        QVERIFY(AnyPixelOf(w.ScreenPicture(), clLime));
    }

    // Settings that would divide by zero draw what is left to draw.
    void degenerateSettings_data()
    {
        QTest::addColumn<int>("gridCount");
        QTest::addColumn<int>("tickCount");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("gridRows");
        QTest::addColumn<QList<int>>("tickColumns");
        QTest::addColumn<QList<int>>("traceRows");
        QTest::newRow("no grid lines") << 0 << 50 << 100 << QList<int>{} << Steps(0, 8, 392) << QList<int>{180};
        QTest::newRow("one grid line: none inside") << 1 << 50 << 100 << QList<int>{} << Steps(0, 8, 392)
                                                    << QList<int>{180};
        QTest::newRow("no ticks: no traces") << 10 << 0 << 100 << Steps(18, 18, 162) << QList<int>{}
                                             << QList<int>{};
        QTest::newRow("Max = Min: bottom row") << 10 << 50 << 0 << Steps(18, 18, 162) << Steps(0, 8, 392)
                                               << QList<int>{180};
    }
    // The tick count and Max do not paint when written, so the point added last is what puts all
    // the settings on the screen.
    void degenerateSettings()
    {
        QFETCH(int, gridCount);
        QFETCH(int, tickCount);
        QFETCH(int, max);
        QFETCH(QList<int>, gridRows);
        QFETCH(QList<int>, tickColumns);
        QFETCH(QList<int>, traceRows);
        TDemoChart w;
        w.Fill(0, 0);
        w.Chart->setHGridCount(gridCount);
        w.Chart->setHTickCount(tickCount);
        w.Chart->setMax(max);
        w.Chart->AddPoint(0, 0, {});
        const QImage screen = w.ScreenPicture();
        QCOMPARE(RowsOf(screen, 3, clGreen), gridRows);
        QCOMPARE(ColumnsOf(screen, 5, clGreen), tickColumns);
        QCOMPARE(RowsOf(screen, 397, clRed), traceRows);
    }

    // 200 ticks of 2 pixels would reach 100 values back; the trace stops at
    // the oldest value kept, 99 steps from the newest.
    void moreTicksThanHistoryStopsAtTheOldestValue()
    {
        TDemoChart w;
        w.Fill(0, 40);
        w.Chart->setHTickCount(200);
        w.Chart->AddPoint(0, 40, {});
        const QImage screen = w.ScreenPicture();
        // 99 steps of 2 pixels end at 400 - 198 = 202, and the line leaves out that end pixel, so
        // 203 is the leftmost red column.
        QVERIFY(!AnyPixelLeftOf(screen, 203, clRed));
        QVERIFY(IsColor(screen, 203, w.Chart->ValueToY(40), clRed));
    }

    // Channel 17 and beyond have colours of their own, not channel 0's red.
    void channelsPastTheClassicPalette()
    {
        TDemoChart w;
        for (int i = 0; i < 17; ++i)
            w.Chart->AddPoint(i, 10 + i, {});
        w.Fill(17, 27);
        // Hides channels 0 to 16, so any red left on the screen could only come from channel 17.
        for (int i = 0; i < 17; ++i)
            w.Chart->ToggleChannel(w.Chart->ChannelMenu()->Item(i));
        const QImage screen = w.ScreenPicture();
        QCOMPARE(RowsOf(screen, 399, PaletteColor(17)), QList<int>{w.Chart->ValueToY(27)});
        QVERIFY(!AnyPixelOf(screen, clRed));
    }
};

// Widgets need a full application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestDirect)
#include "tst_direct.moc"
