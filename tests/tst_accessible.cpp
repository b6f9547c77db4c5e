// What assistive technology and the keyboard get of a chart, in both
// editions: the accessible tree (a chart with a checkable child per channel),
// focus by Tab with a visible frame, and the channel menu by Shift+F10. (The
// events reach a real assistive-technology client in the end-to-end test.)
#include "Editions.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

using namespace Kymoline;

namespace {

using TMakeChart = std::function<TCustomKymoline *(QWidget *owner)>;

// A shown window with a button and a chart (0..100, 300 x 150), the button first in the tab chain.
struct TWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QPushButton *Button = new QPushButton(QStringLiteral("Go"), Window.get());
    TCustomKymoline *Chart = nullptr;

    explicit TWindow(const TMakeChart &make)
    {
        Window->resize(320, 210);
        Button->setGeometry(10, 10, 60, 30);
        Chart = make(Window.get());
        Chart->setAlign(TGraphicControl::alCustom);
        Chart->setGeometry(10, 50, 300, 150);
        Chart->setMin(0);
        Chart->setMax(100);
        Window->show();
        if (!QTest::qWaitForWindowActive(Window.get()))
            qFatal("window not active");
    }

    QAccessibleInterface *Accessible() const { return QAccessible::queryAccessibleInterface(Chart); }

    QImage Screen() const
    {
        const QPoint at = Chart->mapTo(Window.get(), QPoint(0, 0));
        return Window->screen()
            ->grabWindow(Window->winId(), at.x(), at.y(), Chart->width(), Chart->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

}  // namespace

class TestAccessible : public QObject {
    Q_OBJECT

    static void EditionColumn() { EditionRows(); }
    static const TMakeChart &Make() { return EditionOfRow().Make; }

private slots:
    void chartNameAndSummary_data() { EditionColumn(); }
    void chartNameAndSummary()
    {
        TWindow w(Make());
        QAccessibleInterface *chart = w.Accessible();
        QVERIFY(chart);
        QCOMPARE(chart->role(), QAccessible::Chart);
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Chart"));
        QCOMPARE(chart->text(QAccessible::Description), QStringLiteral("1 channel, 0 to 100"));
        w.Chart->setHint(QStringLiteral("Load|Processor load per core"));
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Load"));
        w.Chart->setAccessibleName(QStringLiteral("Core load"));
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Core load"));
        for (int i = 0; i < 3; ++i)
            w.Chart->AddPoint(i, 10, {});
        QCOMPARE(chart->text(QAccessible::Description), QStringLiteral("3 channels, 0 to 100"));
        QVERIFY(chart->state().focusable);
    }

    // Unnamed by the program, a chart is named after what it shows: its
    // window's title, else its channels' captions (a reader adds "chart");
    // its description says how far back its window stands.
    void chartNamedAfterWhatItShows_data() { EditionColumn(); }
    void chartNamedAfterWhatItShows()
    {
        TWindow w(Make());
        QAccessibleInterface *chart = w.Accessible();
        w.Chart->AddPoint(0, 10, QStringLiteral("Flow"));
        w.Chart->AddPoint(1, 10, QStringLiteral("Pressure"));
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Flow, Pressure"));
        w.Chart->window()->setWindowTitle(QStringLiteral("Pump 3"));
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Pump 3"));
        w.Chart->setAccessibleName(QStringLiteral("Line pressure"));
        QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("Line pressure"));
        for (int i = 0; i < 99; ++i)
            w.Chart->AddPoint(0, 10, {}), w.Chart->AddPoint(1, 10, {});
        w.Chart->setScrollBack(1);
        QCOMPARE(chart->text(QAccessible::Description), QStringLiteral("2 channels, 0 to 100, 1 sample back"));
        w.Chart->setScrollBack(30);
        QCOMPARE(chart->text(QAccessible::Description), QStringLiteral("2 channels, 0 to 100, 30 samples back"));
    }

    // One child per channel, in channel order: its caption (or "Channel N")
    // and newest value, checked while the channel is shown.
    void channelChildren_data() { EditionColumn(); }
    void channelChildren()
    {
        TWindow w(Make());
        QAccessibleInterface *chart = w.Accessible();
        QCOMPARE(chart->childCount(), 1);  // channel 0 exists from the start
        QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("Channel 1: 0"));
        w.Chart->AddPoint(0, 57, {});
        w.Chart->AddPoint(1, 80, QStringLiteral("Track Bar 2"));
        w.Chart->AddPoint(1, 81, QStringLiteral("Track Bar 2"));
        QCOMPARE(chart->childCount(), 2);
        const QStringList names{QStringLiteral("Channel 1: 57"), QStringLiteral("Track Bar 2: 81")};
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface *channel = chart->child(i);
            QVERIFY(channel && channel->isValid());
            QCOMPARE(channel->text(QAccessible::Name), names[i]);
            QCOMPARE(channel->role(), QAccessible::CheckBox);
            QVERIFY(channel->state().checkable);
            QVERIFY(channel->state().checked);
            QCOMPARE(channel->parent(), chart);
            QCOMPARE(chart->indexOfChild(channel), i);
        }
        QCOMPARE(chart->child(1)->text(QAccessible::Value), QStringLiteral("81"));
        QCOMPARE(chart->child(2), nullptr);
    }

    // The checked state follows the menu, and the menu the action; toggle
    // and press both do what the menu item does.
    void actionAndMenuAgree_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("action");
        for (int i = 0; i < int(std::size(Editions)); ++i) {
            QTest::addRow("%s, toggle", Editions[i].Name) << i << QAccessibleActionInterface::toggleAction();
            QTest::addRow("%s, press", Editions[i].Name) << i << QAccessibleActionInterface::pressAction();
        }
    }
    void actionAndMenuAgree()
    {
        QFETCH(QString, action);
        TWindow w(Make());
        w.Chart->AddPoint(0, 50, QStringLiteral("zero"));
        w.Chart->AddPoint(1, 50, QStringLiteral("one"));
        QAccessibleInterface *channel = w.Accessible()->child(1);

        w.Chart->ChannelItem(1)->trigger();  // the menu
        QVERIFY(!channel->state().checked);

        QAccessibleActionInterface *actions = channel->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(action));
        actions->doAction(action);
        QVERIFY(w.Chart->ChannelVisible(1));
        QVERIFY(w.Chart->ChannelItem(1)->isChecked());
        QVERIFY(channel->state().checked);
        actions->doAction(action);
        QVERIFY(!w.Chart->ChannelVisible(1));
        QVERIFY(!w.Chart->ChannelItem(1)->isChecked());

        // Channel 0 before its first point has no menu item; its action still toggles it.
        TWindow fresh(Make());
        fresh.Accessible()->child(0)->actionInterface()->doAction(action);
        QVERIFY(!fresh.Chart->ChannelVisible(0));
    }

    // Tab reaches the chart from the button and a focus frame shows it; the
    // rest of the picture is what it was.
    void tabFocusShowsAFrame_data() { EditionColumn(); }
    void tabFocusShowsAFrame()
    {
        TWindow w(Make());
        for (int i = 0; i < 100; ++i)
            w.Chart->AddPoint(0, 50, {});
        w.Button->setFocus();
        QTest::qWait(20);
        const QImage before = w.Screen();
        QTest::keyClick(w.Button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Chart));
        QTRY_VERIFY(w.Screen() != before);
        const QImage focused = w.Screen();
        const QRect inside = w.Chart->rect().adjusted(3, 3, -3, -3);
        QCOMPARE(focused.copy(inside), before.copy(inside));
        // Drawn through a painter (a grab) the frame is the same.
        QCOMPARE(w.Chart->grab().toImage().convertToFormat(QImage::Format_RGB32), focused);
        QTest::keyClick(w.Chart, Qt::Key_Tab);
        QTRY_COMPARE(w.Screen(), before);
    }

    // Shift+F10 opens the channel menu at the chart; arrows, Enter and Escape
    // work in it. (The Menu key reaches the chart as a context-menu event from
    // the window system: the channel menu test and the demo's end-to-end test.)
    void shiftF10OpensTheMenu_data() { EditionColumn(); }
    void shiftF10OpensTheMenu()
    {
        const Qt::Key key = Qt::Key_F10;
        const Qt::KeyboardModifiers modifiers = Qt::ShiftModifier;
        TWindow w(Make());
        w.Chart->AddPoint(0, 50, QStringLiteral("zero"));
        w.Chart->AddPoint(1, 50, QStringLiteral("one"));
        w.Chart->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.Window->windowHandle(), key, modifiers);
        TPopupMenu *menu = w.Chart->ChannelMenu();
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(menu));
        QVERIFY(QRect(w.Chart->mapToGlobal(QPoint(0, 0)), w.Chart->size()).contains(menu->pos()));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(w.Chart->ChannelVisible(0));
        QVERIFY(!w.Chart->ChannelVisible(1));

        QTest::keyClick(w.Window->windowHandle(), key, modifiers);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!w.Chart->ChannelVisible(1));
    }
};

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
