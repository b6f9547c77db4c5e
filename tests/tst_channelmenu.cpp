/*
 * Tests the popup menu that names a chart's channels and shows or hides them. The first tests call
 * the chart's measure and draw handlers directly, on a bare canvas or through DrawItem on a small
 * image whose coordinates are known, so single pixels can be checked. Later ones open the real
 * menu, grab its picture, and trigger or click its items, then look at the traces in the chart.
 * Parts are told apart by colour alone. The palette, the message handler and the error display
 * belong to the whole program, so a test that changes one puts it back before its pixel checks.
 */
#include "ChartFixture.h"
#include <kymoline/ErrorDisplay.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <utility>

using namespace Kymoline;

namespace {

// Aliased text, so every text pixel carries exactly the font colour.
QFont CrispFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels rather than points keeps the text the same size whatever the resolution of
    // the screen.
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Scans row by row with both edges included, as right() and bottom() of a QRect name the last
// pixel inside. An empty area runs no loop and gives false, so a check that a colour is absent
// needs a real area to mean anything.
bool AnyPixelIn(const QImage &image, const QRect &area, TColor color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsColor(image, x, y, color))
                return true;
    return false;
}

// Fills the image before the handler runs; a pixel that still has this colour afterwards was not
// painted.
const TColor Untouched = 0x00563412;

}  // namespace

class TestChannelMenu : public QObject {
    Q_OBJECT

    // An item drawn by the chart's handler onto a 140 x 30 image; the item's
    // rectangle is (10, 5)-(129, 24).
    static QImage DrawItem(TKymoline &chart, int channel, bool selected)
    {
        // The image reaches past the item by 10 pixels left and right and by 5 above and below, so
        // painting outside the item's rectangle shows.
        QImage image(140, 30, QImage::Format_RGB32);
        image.fill(ColorToRgb(Untouched));
        TCanvas canvas(image);
        canvas.Font.Font = CrispFont();
        chart.DrawChannelItem(chart.ChannelMenu()->Item(channel), canvas, QRect(10, 5, 120, 20), selected);
        return image;
    }

private slots:
    void measuredWidthIsCaptionPlusTen_data()
    {
        // The empty caption pins the fixed part of the width: its text advance is 0, so exactly 10
        // must remain.
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty caption") << QString();
        QTest::newRow("Track Bar 1") << QStringLiteral("Track Bar 1");
        QTest::newRow("wide letters") << QStringLiteral("WWWWWWWW");
    }
    void measuredWidthIsCaptionPlusTen()
    {
        QFETCH(QString, caption);
        TChartWindow w;
        w.Chart->AddPoint(0, 1, caption);
        TCanvas canvas;
        canvas.Font.Font = CrispFont();
        // Both go in and come out: 77 must be replaced by the computed width, while 19 must return
        // as it went in.
        int width = 77, height = 19;
        w.Chart->MeasureChannelItem(w.Chart->ChannelMenu()->Item(0), canvas, width, height);
        QCOMPARE(width, QFontMetrics(CrispFont()).horizontalAdvance(caption) + 10);
        QCOMPARE(height, 19);  // left as proposed
        if (caption.isEmpty())
            QCOMPARE(width, 10);
    }

    void itemPicture_data()
    {
        // Selection decides the fill and tick colours, visibility whether there is a tick. Rows
        // with a hidden channel still name a tick colour, as that is the colour that must be
        // missing.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<TColor>("fill");
        QTest::addColumn<TColor>("tick");
        QTest::newRow("plain, checked") << false << true << clBtnFace << clMenuText;
        QTest::newRow("highlighted, checked") << true << true << clActiveCaption << clCaptionText;
        QTest::newRow("plain, hidden channel") << false << false << clBtnFace << clMenuText;
        QTest::newRow("highlighted, hidden channel") << true << false << clActiveCaption << clCaptionText;
    }
    void itemPicture()
    {
        QFETCH(bool, selected);
        QFETCH(bool, visible);
        QFETCH(TColor, fill);
        QFETCH(TColor, tick);
        // With a palette that gives both states the same colours, the rows could not tell a
        // highlighted item from a plain one, so the test fails here instead of passing for
        // nothing.
        QVERIFY(ColorToRgb(clBtnFace) != ColorToRgb(clActiveCaption));
        QVERIFY(ColorToRgb(clMenuText) != ColorToRgb(clCaptionText));

        TChartWindow w;
        // Channel 2 is accepted only once channel 1 exists, so the lower channels get their points
        // first.
        w.Chart->AddPoint(0, 1, {});
        w.Chart->AddPoint(1, 1, {});
        w.Chart->AddPoint(2, 1, QStringLiteral("HHHH"));
        if (!visible)
            w.Chart->ToggleChannel(w.Chart->ChannelMenu()->Item(2));
        const QImage image = DrawItem(*w.Chart, 2, selected);

        // The item's rectangle is filled, nothing outside it is touched.
        QVERIFY(IsColor(image, 129, 24, fill));
        QVERIFY(IsColor(image, 10, 5, fill));
        // The nearest pixels outside the item: one to its left, one to its right and one below.
        QVERIFY(IsColor(image, 9, 5, Untouched));
        QVERIFY(IsColor(image, 130, 24, Untouched));
        QVERIFY(IsColor(image, 10, 25, Untouched));

        // The caption in the channel's colour (yellow), from (22, 8) on.
        const QRect caption(22, 8, QFontMetrics(CrispFont()).horizontalAdvance("HHHH"), 16);
        QVERIFY(AnyPixelIn(image, caption, clYellow));
        // Columns 0 to 21 hold the tick mark; no part of the caption may reach into them.
        QVERIFY(!AnyPixelIn(image, QRect(0, 0, 22, 30), clYellow));

        // The tick mark runs (11, 14) - (14, 17) - (19, 11), two pixels wide.
        const QRect mark(10, 10, 11, 9);
        // Comparing with visible covers both cases in one line: the pixel must have the tick
        // colour when the channel is shown and must not when it is hidden. The three pixels are
        // the joint, the short stroke and the long stroke.
        QCOMPARE(IsColor(image, 14, 17, tick), visible);
        QCOMPARE(IsColor(image, 12, 15, tick), visible);
        QCOMPARE(IsColor(image, 17, 13, tick), visible);
        QCOMPARE(AnyPixelIn(image, mark, tick), visible);
        if (!visible)
            QVERIFY(!AnyPixelIn(image, mark, tick));
    }

    // The button face of menu items is the face of windows: one palette role,
    // also under a scheme where Button and Window differ.
    void itemFaceIsTheWindowFace()
    {
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
        dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
        QApplication::setPalette(dark);
        TChartWindow w;
        w.Chart->AddPoint(0, 1, QStringLiteral("HHHH"));
        const QImage item = DrawItem(*w.Chart, 0, false);
        const QRgb windowFace = w.Window->palette().color(QPalette::Window).rgb();
        // Put back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the tests after it would run with the dark palette.
        QApplication::setPalette(original);
        QCOMPARE(item.pixel(129, 24), qRgb(0x22, 0x20, 0x20));
        QCOMPARE(item.pixel(129, 24), windowFace);
    }

    // A handler's error while the shown menu measures or paints its items is
    // shown once the menu has painted; the menu still paints every item.
    void handlerErrorsWhileTheMenuPaints_data()
    {
        QTest::addColumn<bool>("inMeasure");
        QTest::newRow("colour event while drawing") << false;
        QTest::newRow("measure handler") << true;
    }
    void handlerErrorsWhileTheMenuPaints()
    {
        QFETCH(bool, inMeasure);
        QStringList shown;
        SetErrorDisplay([&](const QString &message) { shown << message; });
        // What Qt says of a paint left unfinished ("... called with active painter").
        QStringList warnings;
        // A message handler is a plain function pointer, so the lambda below cannot capture the
        // local list. It reaches the list through this static pointer, which is set again for each
        // data row.
        static QStringList *seen = nullptr;
        seen = &warnings;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                if (text.contains(QLatin1String("painter"), Qt::CaseInsensitive))
                    *seen << text;
            });

        TChartWindow w;
        w.Chart->AddPoint(0, 1, QStringLiteral("HHHH"));
        w.Chart->AddPoint(1, 1, QStringLiteral("HHHH"));
        // std::exchange hands back the old value and clears the flag, so the handler throws once
        // and works normally on later calls.
        bool refuse = true;
        if (inMeasure) {
            TMenuItem *item = w.Chart->ChannelItem(1);
            // Copied before it is replaced, so the wrapper can pass later calls on. The wrapper
            // captures it by value, since this local is gone by the time the menu opens.
            const TMenuMeasureItemEvent measure = item->OnMeasureItem;
            item->OnMeasureItem = [&, measure](TMenuItem *sender, TCanvas &canvas, int &width, int &height) {
                if (std::exchange(refuse, false))
                    throw ERangeError(QStringLiteral("Cannot measure"));
                measure(sender, canvas, width, height);
            };
        } else {
            w.Chart->OnColorQuery = [&](TKymoline *, int index, TColor color) {
                if (index == 1 && std::exchange(refuse, false))
                    throw ERangeError(QStringLiteral("Colour refused"));
                return color;
            };
        }
        TPopupMenu *menu = w.Chart->ChannelMenu();
        menu->setFont(CrispFont());
        menu->popup(w.Chart->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The error is shown from the event loop after the paint, so the test has to wait for it.
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first(), inMeasure ? QStringLiteral("Cannot measure") : QStringLiteral("Colour refused"));
        // The handler no longer refuses, so this new painting must show both captions in the
        // colours of channels 0 and 1.
        menu->update();
        const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Removed before the checks below can leave the function: the handler writes to a list
        // that ends with it.
        qInstallMessageHandler(previous);
        SetErrorDisplay(nullptr);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(AnyPixelIn(image, menu->actionGeometry(menu->Item(0)), clRed));
        QVERIFY(AnyPixelIn(image, menu->actionGeometry(menu->Item(1)), clLime));
        menu->close();
    }

    void captionTakesTheQueriedColour()
    {
        TChartWindow w;
        w.Chart->AddPoint(0, 1, QStringLiteral("HHHH"));
        w.Chart->AddPoint(1, 1, QStringLiteral("HHHH"));
        w.Chart->OnColorQuery = [](TKymoline *, int index, TColor color) {
            return index == 1 ? clFuchsia : color;
        };
        const QRect caption(22, 8, 60, 16);
        const QImage queried = DrawItem(*w.Chart, 1, false);
        QVERIFY(AnyPixelIn(queried, caption, clFuchsia));
        QVERIFY(!AnyPixelIn(queried, caption, clLime));
        const QImage unchanged = DrawItem(*w.Chart, 0, false);
        QVERIFY(AnyPixelIn(unchanged, caption, clRed));
        // The trace takes the same colour.
        QVERIFY(IsColor(w.Picture(), 499, w.Chart->ValueToY(1), clFuchsia));
    }

    // The menu on screen is painted by the items' handlers, inside the menu's
    // own frame.
    void shownMenuIsOwnerDrawn()
    {
        TChartWindow w;
        w.Chart->AddPoint(0, 1, QStringLiteral("HHHH"));
        w.Chart->AddPoint(1, 1, QStringLiteral("HHHH"));
        w.Chart->AddPoint(2, 1, QStringLiteral("HHHH"));
        TPopupMenu *menu = w.Chart->ChannelMenu();
        menu->setFont(CrispFont());
        menu->popup(w.Chart->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Highlights the item without triggering it, so channel 1 stays checked and its tick must
        // appear in the highlight's text colour.
        menu->setActiveAction(menu->Item(1));
        const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TColor captions[] = {clRed, clLime, clYellow};
        for (int i = 0; i < 3; ++i) {
            const QRect item = menu->actionGeometry(menu->Item(i));
            // At least this wide, not exactly: the menu lays its items out at a common width,
            // which may exceed what one item asked for.
            QVERIFY(item.width() >= QFontMetrics(CrispFont()).horizontalAdvance("HHHH") + 10);
            const TColor fill = i == 1 ? clActiveCaption : clBtnFace;
            QVERIFY2(IsColor(image, item.right(), item.bottom(), fill), qPrintable(QString::number(i)));
            QVERIFY2(AnyPixelIn(image, item.adjusted(12, 3, 0, 0), captions[i]), qPrintable(QString::number(i)));
            // The joint of the tick mark, 4 right and 12 down from the item's corner, as (14, 17)
            // is from (10, 5) in itemPicture.
            QVERIFY(IsColor(image, item.left() + 4, item.top() + 12, i == 1 ? clCaptionText : clMenuText));
        }
        menu->close();
    }

    void choosingAnItemTwiceRestoresTheTraceWithNewValues()
    {
        TChartWindow w;
        w.Fill(0, 50, QStringLiteral("zero"));
        w.Fill(1, 20, QStringLiteral("one"));
        TMenuItem *item = w.Chart->ChannelMenu()->Item(1);
        QVERIFY(AnyPixelOf(w.Picture(), clLime));

        w.Chart->Paints = 0;
        item->trigger();
        QVERIFY(!w.Chart->ChannelVisible(1));
        QVERIFY(!item->isChecked());
        // Shown without waiting for the next point.
        QTRY_VERIFY(w.Chart->Paints > 0);
        QImage picture = w.Chart->Buffer().Image().copy();
        QVERIFY(!AnyPixelOf(picture, clLime));
        QCOMPARE(RowsOf(picture, 255, clRed), QList<int>{w.Chart->ValueToY(50)});

        // With ticks 10 pixels apart and the newest value at x = 500, these twenty values take x =
        // 310 to 500. Below, x = 450 therefore shows a new value and x = 250 an old one.
        for (int i = 0; i < 20; ++i)
            w.Chart->AddPoint(1, 80, QStringLiteral("one"));
        QVERIFY(!AnyPixelOf(w.Picture(), clLime));
        QCOMPARE(item->Caption(), QStringLiteral("one"));

        item->trigger();
        QVERIFY(w.Chart->ChannelVisible(1));
        QVERIFY(item->isChecked());
        QTRY_VERIFY(AnyPixelOf(w.Chart->grab().toImage().convertToFormat(QImage::Format_RGB32), clLime));
        picture = w.Picture();
        QVERIFY(IsColor(picture, 450, w.Chart->ValueToY(80), clLime));   // received while hidden
        QVERIFY(IsColor(picture, 250, w.Chart->ValueToY(20), clLime));   // from before
    }

    // Channel 0 of the probability program has an empty caption; its item
    // still toggles it.
    void emptyCaptionItemStillToggles()
    {
        TChartWindow w;
        w.Fill(0, 30);
        TMenuItem *item = w.Chart->ChannelMenu()->Item(0);
        QCOMPARE(item->Caption(), QString());
        item->trigger();
        QVERIFY(!AnyPixelOf(w.Picture(), clRed));
        item->trigger();
        QVERIFY(AnyPixelOf(w.Picture(), clRed));
    }

    void clickingAShownItemToggles()
    {
        TChartWindow w;
        w.Fill(0, 30, QStringLiteral("zero"));
        w.Fill(1, 60, QStringLiteral("one"));
        TPopupMenu *menu = w.Chart->ChannelMenu();
        menu->popup(w.Chart->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Unlike trigger(), a real click passes through the menu's own mouse handling, which also
        // has to close the menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->Item(0)).center());
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!w.Chart->ChannelVisible(0));
        QVERIFY(w.Chart->ChannelVisible(1));
        QVERIFY(!menu->Item(0)->isChecked());
    }

    // The window system turns a right click and the context-menu key into a
    // context-menu event for the control under the pointer or with the focus.
    void contextMenuOpensAtThePointer_data()
    {
        QTest::addColumn<QContextMenuEvent::Reason>("reason");
        QTest::newRow("right click") << QContextMenuEvent::Mouse;
        QTest::newRow("context-menu key") << QContextMenuEvent::Keyboard;
    }
    void contextMenuOpensAtThePointer()
    {
        QFETCH(QContextMenuEvent::Reason, reason);
        TChartWindow w;
        // A first point on channel 1 also makes an item for channel 0, hence the count of 2 below.
        w.Chart->AddPoint(1, 1, QStringLiteral("one"));
        TPopupMenu *menu = w.Chart->ChannelMenu();
        const QPoint global = w.Chart->mapToGlobal(QPoint(100, 60));
        QContextMenuEvent event(reason, QPoint(100, 60), global);
        // sendEvent returns only when the chart has handled the event, so the menu has to open
        // without blocking; a menu run with exec() would hold the test here.
        QApplication::sendEvent(w.Chart, &event);
        QVERIFY(event.isAccepted());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(menu->pos(), global);
        QCOMPARE(menu->Count(), 2);
        menu->close();
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestChannelMenu)
#include "tst_channelmenu.moc"
