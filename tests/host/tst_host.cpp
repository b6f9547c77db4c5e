// The chart inside a host program: it changes nothing of the host outside its
// own widgets (tooltips, focus) and survives what a host may do (calls back
// into it from its events, actions of its own in the channel menu).
#include <uKymoline.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>
#include <utility>

using namespace Kymoline;

namespace {

// The host's window: a tab bar and a table with tooltips of their own, a
// button, and room for a chart.
struct THostWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QTabBar *Tabs = new QTabBar(Window.get());
    QTableWidget *Table = new QTableWidget(2, 2, Window.get());
    QPushButton *Button = new QPushButton(QStringLiteral("Go"), Window.get());
    int Clicks = 0;

    THostWindow()
    {
        Window->setGeometry(50, 50, 600, 400);
        Tabs->setGeometry(0, 0, 300, 30);
        Tabs->addTab(QStringLiteral("First"));
        Tabs->addTab(QStringLiteral("Second"));
        Tabs->setTabToolTip(1, QStringLiteral("The second tab"));
        Table->setGeometry(0, 40, 300, 150);
        auto *cell = new QTableWidgetItem(QStringLiteral("cell"));
        cell->setToolTip(QStringLiteral("A cell of the table"));
        Table->setItem(1, 1, cell);
        Button->setGeometry(0, 200, 100, 30);
        QObject::connect(Button, &QPushButton::clicked, [this] { ++Clicks; });
        Window->show();
        if (!QTest::qWaitForWindowActive(Window.get()))
            qFatal("host window not active");
    }

    TKymoline *AddChart()
    {
        auto *chart = new TKymoline(Window.get());
        chart->setAlign(TGraphicControl::alCustom);
        chart->setGeometry(310, 10, 280, 201);
        chart->setMin(0);
        chart->setMax(100);
        return chart;
    }

    QImage Screen(const QRect &area) const
    {
        return Window->screen()
            ->grabWindow(Window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// What the user sees after resting the pointer on a point of a widget.
QString TooltipAfterRestingOn(QWidget *widget, QPoint at)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000))
        return QStringLiteral("(an earlier tooltip stays)");
    QTest::mouseMove(widget, at - QPoint(3, 3));
    QTest::mouseMove(widget, at);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000))
        return QString();
    return QToolTip::text();
}

// A click as the window system delivers it: on the widget's window, so that
// Qt gives focus and opens context menus as it does for the user's clicks.
void Click(QWidget *widget, Qt::MouseButton button, QPoint at)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, widget->mapTo(widget->window(), at));
}

int Count(const QImage &image, const QRect &area, QRgb rgb)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == rgb;
    return n;
}

}  // namespace

class TestHost : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        QToolTip::hideText();
        QTest::qWait(20);
    }

    // The host's tooltips (a tab's, a table item's) show as Qt shows them:
    // before a chart exists, while it lives, and after it is gone.
    void hostTooltipsBeforeDuringAndAfterTheChart()
    {
        THostWindow host;
        const QPoint tab = host.Tabs->tabRect(1).center();
        const QPoint cell = host.Table->visualItemRect(host.Table->item(1, 1)).center();
        const auto check = [&](const char *phase) {
            QCOMPARE(TooltipAfterRestingOn(host.Tabs, tab), QStringLiteral("The second tab"));
            QCOMPARE(TooltipAfterRestingOn(host.Table->viewport(), cell), QStringLiteral("A cell of the table"));
            Q_UNUSED(phase);
        };
        check("before");
        TKymoline *chart = host.AddChart();
        chart->setHint(QStringLiteral("Level"));
        chart->setAppendValueToHint(true);
        check("during");
        QCOMPARE(TooltipAfterRestingOn(chart, QPoint(20, 200)), QStringLiteral("Level(Value=0)"));
        delete chart;
        check("after");
    }

    // A chart made on a window that is already on screen shows at once.
    void chartOnAShownWindow()
    {
        THostWindow host;
        TKymoline *chart = host.AddChart();
        QVERIFY(chart->isVisible());
        chart->AddPoint(0, 50, QStringLiteral("signal"));
        chart->AddPoint(0, 50, QStringLiteral("signal"));
        const QImage screen = host.Screen(chart->geometry());
        QCOMPARE(screen.pixel(3, 5), ColorToRgb(clBlack));
        QCOMPARE(screen.pixel(279, chart->ValueToY(50)), ColorToRgb(clRed));
    }

    // A click on the chart leaves the keyboard focus where it was (Space and
    // Enter still reach the host's button); Tab reaches the chart.
    void clickLeavesTheFocus()
    {
        THostWindow host;
        TKymoline *chart = host.AddChart();
        host.Button->setFocus();
        Click(chart, Qt::LeftButton, QPoint(100, 100));
        QCOMPARE(QApplication::focusWidget(), host.Button);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Space);  // to the focus
        QCOMPARE(host.Clicks, 1);
        QCOMPARE(chart->focusPolicy(), Qt::TabFocus);
    }

    // The colour event may add a point to its own chart while the chart
    // paints: no nested paint; the point shows with the next paint.
    void addPointFromTheColourEvent()
    {
        THostWindow host;
        TKymoline *chart = host.AddChart();
        for (int i = 0; i < 10; ++i)
            chart->AddPoint(0, 20, {});
        int asked = 0;
        chart->OnColorQuery = [&](TKymoline *sender, int, TColor color) {
            if (++asked == 1)
                for (int i = 0; i < 10; ++i)
                    sender->AddPoint(0, 80, {});
            return color;
        };
        chart->AddPoint(0, 20, {});
        QCOMPARE(asked, 1);
        QTRY_COMPARE(asked, 2);
        QTRY_COMPARE(host.Screen(chart->geometry()).pixel(275, chart->ValueToY(80)), ColorToRgb(clRed));
    }

    // The host's own separator and actions in the channel menu: points go on,
    // channel items stay the chart's, the host's action stays the host's.
    void hostActionsInTheChannelMenu_data()
    {
        QTest::addColumn<int>("pointsBefore");  // points of channel 0 and 1 before the host's actions
        QTest::newRow("actions before any point") << 0;
        QTest::newRow("actions after the first channels") << 2;
    }
    void hostActionsInTheChannelMenu()
    {
        QFETCH(int, pointsBefore);
        THostWindow host;
        TKymoline *chart = host.AddChart();
        for (int i = 0; i < pointsBefore; ++i)
            chart->AddPoint(i, 10, QStringLiteral("Channel %1").arg(i));
        TPopupMenu *menu = chart->ChannelMenu();
        menu->addSeparator();
        int hostTriggers = 0;
        QAction *hostAction = menu->addAction(QStringLiteral("Host action"), [&] { ++hostTriggers; });
        for (int i = 0; i < 3; ++i)
            chart->AddPoint(i, 20, QStringLiteral("Channel %1").arg(i));

        QCOMPARE(menu->actions().size(), 5);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(chart->ChannelItem(i), menu->actions().at(i));  // channel items first, in order
            QCOMPARE(chart->ChannelItem(i)->Caption(), QStringLiteral("Channel %1").arg(i));
        }
        QVERIFY(menu->actions().at(3)->isSeparator());
        QCOMPARE(menu->actions().at(4), hostAction);

        hostAction->trigger();
        QCOMPARE(hostTriggers, 1);
        QVERIFY(chart->ChannelVisible(0) && chart->ChannelVisible(1) && chart->ChannelVisible(2));
        chart->ChannelItem(2)->trigger();
        QVERIFY(!chart->ChannelVisible(2));

        // A menu item of the host's, handed to the toggle, is not a channel.
        TMenuItem foreign(host.Window.get());
        foreign.setTag(7);
        chart->ToggleChannel(&foreign);
        foreign.setTag(-1);
        chart->ToggleChannel(&foreign);
        chart->ToggleChannel(nullptr);
        QCOMPARE(chart->LastChannel(), 2);

        // The menu opens and paints with the host's actions in it.
        menu->popup(chart->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(!menu->grab().isNull());
        menu->close();
    }

    // A right click before the first point opens nothing, so the next click
    // reaches the host's button.
    void emptyMenuDoesNotOpen()
    {
        THostWindow host;
        TKymoline *chart = host.AddChart();
        Click(chart, Qt::RightButton, QPoint(50, 50));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        Click(host.Button, Qt::LeftButton, QPoint(10, 10));
        QCOMPARE(host.Clicks, 1);

        chart->AddPoint(0, 1, QStringLiteral("signal"));
        Click(chart, Qt::RightButton, QPoint(50, 50));
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(chart->ChannelMenu()));
        chart->ChannelMenu()->close();
    }

    // Every caption lies whole inside its item, in styles that add no margin
    // of their own: what the menu shows of it is what the item handler draws
    // without any clip.
    void captionInkInsideItsItem_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }
    void captionInkInsideItsItem()
    {
        QFETCH(QString, style);
        const QString original = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(style));
        THostWindow host;
        TKymoline *chart = host.AddChart();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        font.setStyleStrategy(QFont::NoAntialias);
        for (int i = 0; i < 4; ++i)
            chart->AddPoint(i, 50, QStringLiteral("Track Bar %1").arg(i + 1));
        TPopupMenu *menu = chart->ChannelMenu();
        menu->setFont(font);
        menu->popup(chart->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage shown = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        menu->close();
        QApplication::setStyle(QStyleFactory::create(original));

        const TColor colours[] = {clRed, clLime, clYellow, clBlue};
        for (int i = 0; i < 4; ++i) {
            const QRect item = menu->actionGeometry(chart->ChannelItem(i));
            // The same item drawn by its handler onto a picture wide enough for anything.
            QImage unclipped(item.width() + 100, item.height(), QImage::Format_RGB32);
            unclipped.fill(Qt::gray);
            TCanvas canvas(unclipped);
            canvas.Font.Font = font;
            chart->DrawChannelItem(chart->ChannelItem(i), canvas, QRect(QPoint(0, 0), item.size()), false);
            const QRgb ink = ColorToRgb(colours[i]);
            const int drawn = Count(unclipped, unclipped.rect(), ink);
            QVERIFY(drawn > 20);
            QCOMPARE(Count(unclipped, QRect(QPoint(0, 0), item.size()), ink), drawn);
            QCOMPARE(Count(shown, item, ink), drawn);
        }
    }
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
