// The chart as a library in a Qt program: writes through the meta-object
// that never raise, Qt's signals and calls, size hints that layouts use, an
// alignment that follows the current parent, and handlers that may change
// anything while the chart paints. Both editions.
#include "Editions.h"

#include <kymoline/ErrorDisplay.h>

#include <QAccessible>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>
#include <memory>

using namespace Kymoline;

namespace {

struct TShown {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TCustomKymoline *Chart;

    explicit TShown(const TEdition &edition, QSize size = {400, 181}) : Chart(edition.Make(Window.get()))
    {
        Window->resize(size);
        Chart->setMin(0);
        Chart->setMax(100);
        Chart->setHTickCount(50);
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get()))
            qFatal("window not exposed");
    }
};

// A direct chart whose painting raises, as a program's subclass might.
class TRaisingDirect : public TDirectKymoline {
public:
    using TDirectKymoline::TDirectKymoline;

protected:
    void Paint() override { throw ERangeError(QStringLiteral("paint refused")); }
};

}  // namespace

class TestLibrary : public QObject {
    Q_OBJECT

private slots:
    // A write through the meta-object (setProperty, Qt Designer) that is out
    // of range changes nothing, raises nothing and warns with the property
    // and its range; one in range is taken.
    void metaObjectWrites_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("warning");  // empty: taken
        for (int i = 0; i < int(std::size(Editions)); ++i) {
            const char *e = Editions[i].Name;
            QTest::addRow("%s HistoryLength 0", e) << i << QByteArray("HistoryLength") << QVariant(0)
                                                   << "HistoryLength 0 refused, it takes 1 to 1000000";
            QTest::addRow("%s HistoryLength -1", e) << i << QByteArray("HistoryLength") << QVariant(-1)
                                                    << "HistoryLength -1 refused, it takes 1 to 1000000";
            QTest::addRow("%s HistoryLength 1000001", e) << i << QByteArray("HistoryLength") << QVariant(1000001)
                                                         << "HistoryLength 1000001 refused, it takes 1 to 1000000";
            QTest::addRow("%s HistoryLength 1000000", e) << i << QByteArray("HistoryLength") << QVariant(1000000)
                                                         << QString();
            QTest::addRow("%s HGridCount 300", e) << i << QByteArray("HGridCount") << QVariant(300)
                                                  << "HGridCount 300 refused, it takes 0 to 255";
            QTest::addRow("%s HGridCount -1", e) << i << QByteArray("HGridCount") << QVariant(-1)
                                                 << "HGridCount -1 refused, it takes 0 to 255";
            QTest::addRow("%s HGridCount 255", e) << i << QByteArray("HGridCount") << QVariant(255) << QString();
            QTest::addRow("%s HTickCount 256", e) << i << QByteArray("HTickCount") << QVariant(256)
                                                  << "HTickCount 256 refused, it takes 0 to 255";
            QTest::addRow("%s HTickCount -1", e) << i << QByteArray("HTickCount") << QVariant(-1)
                                                 << "HTickCount -1 refused, it takes 0 to 255";
            QTest::addRow("%s HTickCount 0", e) << i << QByteArray("HTickCount") << QVariant(0) << QString();
            QTest::addRow("%s Align -1", e) << i << QByteArray("Align") << QVariant(-1)
                                            << "Align -1 refused, it takes 0 to 6";
            QTest::addRow("%s Align 99", e) << i << QByteArray("Align") << QVariant(99)
                                            << "Align 99 refused, it takes 0 to 6";
            QTest::addRow("%s ColorGrid invalid", e) << i << QByteArray("ColorGrid") << QVariant(QColor())
                                                     << "ColorGrid refused, not a valid colour";
            QTest::addRow("%s ColorGrid navy", e) << i << QByteArray("ColorGrid") << QVariant(QColor(0, 0, 0x80))
                                                  << QString();
            QTest::addRow("%s Span -1", e) << i << QByteArray("Span") << QVariant(-1)
                                           << "Span -1 refused, it takes 0 to 1000000";
            QTest::addRow("%s Span 1000001", e) << i << QByteArray("Span") << QVariant(1000001)
                                                << "Span 1000001 refused, it takes 0 to 1000000";
            QTest::addRow("%s Span 500", e) << i << QByteArray("Span") << QVariant(500) << QString();
            QTest::addRow("%s FrameRate 0", e) << i << QByteArray("FrameRate") << QVariant(0)
                                               << "FrameRate 0 refused, it takes 1 to 1000";
            QTest::addRow("%s FrameRate 30", e) << i << QByteArray("FrameRate") << QVariant(30) << QString();
            QTest::addRow("%s RangePolicy 7", e) << i << QByteArray("RangePolicy") << QVariant(7)
                                                 << "RangePolicy 7 refused, not a policy";
            QTest::addRow("%s RangePolicy Fit", e)
                << i << QByteArray("RangePolicy") << QVariant::fromValue(TCustomKymoline::TRangePolicy::Fit) << QString();
        }
    }
    void metaObjectWrites()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, warning);
        TShown w(EditionOfRow());
        const QVariant before = w.Chart->property(property);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(w.Chart->setProperty(property, value));  // Qt found the property; nothing raised
        QCOMPARE(w.Chart->property(property), warning.isEmpty() ? value : before);
    }

    // Whatever a write through the meta-object or a call of an invokable
    // sets off (a paint that raises, a colour handler that raises), nothing
    // raises through Qt: errors go to the error display.
    void nothingRaisesThroughTheMetaObject_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("direct, its paint raises") << true;
        QTest::newRow("full, its colour handler raises") << false;
    }
    void nothingRaisesThroughTheMetaObject()
    {
        QFETCH(bool, direct);
        QStringList shown;
        SetErrorDisplay([&](const QString &message) { shown << message; });
        QWidget window;
        window.resize(300, 200);
        TCustomKymoline *chart = direct ? static_cast<TCustomKymoline *>(new TRaisingDirect(&window))
                                        : new TFullKymoline(&window);
        if (!direct)
            static_cast<TFullKymoline *>(chart)->OnColorQuery = [](TFullKymoline *, int, TColor) -> TColor {
                throw ERangeError(QStringLiteral("no colour"));
            };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QMetaObject *meta = chart->metaObject();
        for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant value = property.metaType().id() == QMetaType::QColor ? QVariant(QColor(Qt::blue))
                                   : property.metaType().id() == QMetaType::Bool ? QVariant(!property.read(chart).toBool())
                                   : property.metaType().id() == QMetaType::QString ? QVariant(QStringLiteral("x"))
                                                                                     : QVariant(3);
            property.write(chart, value);
        }
        for (const Qt::ConnectionType how : {Qt::DirectConnection, Qt::QueuedConnection}) {
            const QString file = QStringLiteral("/nonexistent/chart");
            QVERIFY(QMetaObject::invokeMethod(chart, "SetChannelVisible", how, Q_ARG(int, 0), Q_ARG(bool, false)));
            QVERIFY(QMetaObject::invokeMethod(chart, "SetChannelVisible", how, Q_ARG(int, 0), Q_ARG(bool, true)));
            QVERIFY(QMetaObject::invokeMethod(chart, "SaveValues", how, Q_ARG(QString, file)));
            QVERIFY(QMetaObject::invokeMethod(chart, "SavePicture", how, Q_ARG(QString, file)));
            QVERIFY(QMetaObject::invokeMethod(chart, "Clear", how));
            for (const int index : {0, -1, 99})
                QVERIFY(QMetaObject::invokeMethod(chart, "ClearChannel", how, Q_ARG(int, index)));
            const auto feed = chart->OpenFeed();
            feed->Push(3, 1.5);  // a new channel to draw
            feed->ClearChannel(3);
            feed->Push(3, 2.5);
            QVERIFY(QMetaObject::invokeMethod(chart, "TakeFeeds", how));
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(!shown.isEmpty());  // the errors were shown, not raised
        SetErrorDisplay(nullptr);
    }

    // The colours are colours to the meta-object; the C++ values stay.
    void colourProperties_data() { EditionRows(); }
    void colourProperties()
    {
        TShown w(EditionOfRow());
        const QMetaObject *meta = w.Chart->metaObject();
        for (const char *name : {"ColorBackground", "ColorGrid"})
            QCOMPARE(meta->property(meta->indexOfProperty(name)).metaType(), QMetaType::fromType<QColor>());
        QVERIFY(w.Chart->setProperty("ColorBackground", QColor(0x12, 0x34, 0x56)));
        QCOMPARE(w.Chart->ColorBackground(), TColor(0x563412));
        w.Chart->setColorGrid(clNavy);
        QCOMPARE(w.Chart->property("ColorGrid").value<QColor>(), QColor(0, 0, 0x80));
    }

    // scrollBackChanged comes once per move, from every way the window
    // moves, and is the property's notification.
    void scrollBackSignal_data() { EditionRows(); }
    void scrollBackSignal()
    {
        TShown w(EditionOfRow());
        const QMetaObject *meta = w.Chart->metaObject();
        QCOMPARE(meta->property(meta->indexOfProperty("ScrollBack")).notifySignal().name(),
                 QByteArray("scrollBackChanged"));
        for (int i = 0; i < 100; ++i)
            w.Chart->AddPoint(0, i % 100, {});
        QSignalSpy spy(w.Chart, &TCustomKymoline::scrollBackChanged);
        w.Chart->setPaused(true);
        w.Chart->AddPoint(0, 1, {});  // paused: the window keeps back by one
        w.Chart->setScrollBack(10);
        w.Chart->setScrollBack(10);  // no move, no signal
        w.Chart->setHistoryLength(55);  // the window is clamped into the history
        w.Chart->setPaused(false);      // live again
        const QList<int> expected{1, 10, IsFull(EditionOfRow()) ? 5 : 4, 0};
        QList<int> seen;
        for (const QList<QVariant> &args : spy)
            seen << args.at(0).toInt();
        QCOMPARE(seen, expected);
        QCOMPARE(w.Chart->ScrollBack(), 0);
    }

    // SetChannelVisible hides and shows as the menu item does; every way of
    // toggling signals the change; an index of no channel changes nothing.
    void channelVisibility_data() { EditionRows(); }
    void channelVisibility()
    {
        TShown w(EditionOfRow());
        for (int c = 0; c < 3; ++c)
            w.Chart->AddPoint(c, 50, QStringLiteral("c%1").arg(c));
        QSignalSpy spy(w.Chart, &TCustomKymoline::channelVisibilityChanged);
        w.Chart->SetChannelVisible(1, false);
        QVERIFY(!w.Chart->ChannelVisible(1));
        QVERIFY(!w.Chart->ChannelItem(1)->isChecked());
        w.Chart->SetChannelVisible(1, false);  // already hidden
        w.Chart->SetChannelVisible(3, false);  // no such channel
        w.Chart->SetChannelVisible(-1, true);
        w.Chart->ChannelItem(2)->trigger();  // the menu
        QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(w.Chart);
        chart->child(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0), (QList<QVariant>{1, false}));
        QCOMPARE(spy.at(1), (QList<QVariant>{2, false}));
        QCOMPARE(spy.at(2), (QList<QVariant>{1, true}));
        QVERIFY(QMetaObject::invokeMethod(w.Chart, "SetChannelVisible", Q_ARG(int, 0), Q_ARG(bool, false)));
        QVERIFY(!w.Chart->ChannelVisible(0));
    }

    // A slot may delete the chart when a channel is toggled.
    void deletedFromItsOwnSignal_data() { EditionRows(); }
    void deletedFromItsOwnSignal()
    {
        TShown w(EditionOfRow());
        w.Chart->AddPoint(0, 50, QStringLiteral("c0"));
        QPointer<TCustomKymoline> chart = w.Chart;
        connect(w.Chart, &TCustomKymoline::channelVisibilityChanged, w.Chart, [&chart] { delete chart; });
        chart->ChannelItem(0)->trigger();
        QVERIFY(!chart);
    }

    // Clear: every channel back to the state after construction; the
    // history length and the look stay.
    void clear_data() { EditionRows(); }
    void clear()
    {
        TShown w(EditionOfRow());
        w.Chart->setHistoryLength(30);
        for (int c = 0; c < 4; ++c)
            w.Chart->AddPoint(c, 70, QStringLiteral("c%1").arg(c));
        w.Chart->SetChannelVisible(0, false);
        QVERIFY(QMetaObject::invokeMethod(w.Chart, "Clear"));
        QCOMPARE(w.Chart->History().ChannelCount(), 1);
        QCOMPARE(w.Chart->History().Values(0), std::vector<double>(30, 0));
        QCOMPARE(w.Chart->History().Received(0), 0);
        QVERIFY(w.Chart->ChannelVisible(0));
        QVERIFY(!w.Chart->ChannelItem(0));
        QCOMPARE(w.Chart->ChannelMenu()->Count(), 0);
        QCOMPARE(w.Chart->HistoryLength(), 30);
        QCOMPARE(w.Chart->Max(), 100);
        QCOMPARE(QAccessible::queryAccessibleInterface(w.Chart)->childCount(), 1);
        w.Chart->AddPoint(0, 10, QStringLiteral("again"));
        QCOMPARE(w.Chart->ChannelItem(0)->Caption(), QStringLiteral("again"));
        QCOMPARE(w.Chart->ChannelMenu()->Count(), 1);
    }

    // In a dock at the bottom or the right, and in an MDI window, a chart
    // gets the room its size hints ask for.
    void sizeHintsInLayouts_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("place");  // 0: bottom dock, 1: right dock, 2: MDI window
        for (int i = 0; i < int(std::size(Editions)); ++i) {
            QTest::addRow("%s, bottom dock", Editions[i].Name) << i << 0;
            QTest::addRow("%s, right dock", Editions[i].Name) << i << 1;
            QTest::addRow("%s, MDI window", Editions[i].Name) << i << 2;
        }
    }
    void sizeHintsInLayouts()
    {
        QFETCH(int, place);
        QMainWindow window;
        window.resize(900, 700);
        TCustomKymoline *chart = EditionOfRow().Make(nullptr);
        QVERIFY(chart->sizeHint().isValid() && chart->minimumSizeHint().isValid());
        QVERIFY(chart->sizeHint().height() >= 100 && chart->sizeHint().width() >= 200);
        if (place == 2) {
            auto *area = new QMdiArea;
            window.setCentralWidget(area);
            area->addSubWindow(chart)->show();
        } else {
            window.setCentralWidget(new QWidget);
            auto *dock = new QDockWidget(QStringLiteral("Chart"));
            dock->setWidget(chart);
            window.addDockWidget(place == 0 ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea, dock);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(chart->height() >= chart->minimumSizeHint().height());
        QVERIFY(chart->width() >= chart->minimumSizeHint().width());
        QVERIFY(chart->height() >= 100);
        QVERIFY(chart->width() >= 200);
    }

    // An aligned chart follows the parent it has now, not the one it had.
    void alignmentFollowsTheNewParent_data() { EditionRows(); }
    void alignmentFollowsTheNewParent()
    {
        QWidget first, second;
        first.resize(300, 200);
        second.resize(200, 100);
        TCustomKymoline *chart = EditionOfRow().Make(&first);
        first.show();
        second.show();
        QCOMPARE(chart->geometry(), QRect(0, 0, 300, 200));
        chart->setParent(&second);
        chart->show();
        QCOMPARE(chart->geometry(), QRect(0, 0, 200, 100));
        first.resize(400, 300);
        second.resize(250, 120);
        QCoreApplication::processEvents();
        QCOMPARE(chart->geometry(), QRect(0, 0, 250, 120));
    }

    // A form with absolute geometry (what uic writes without a layout) sets
    // the chart's Align to alNone, as Designer does, and keeps its place.
    void formGeometryStays_data() { EditionRows(); }
    void formGeometryStays()
    {
        QWidget form;
        TCustomKymoline *chart = EditionOfRow().Make(&form);
        chart->setAlign(TGraphicControl::alNone);  // as the form sets it
        chart->setGeometry(QRect(20, 30, 240, 120));
        form.resize(400, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(500, 400);
        QCoreApplication::processEvents();
        QCOMPARE(chart->geometry(), QRect(20, 30, 240, 120));
    }

    // A wheel delta of any size: no overflow, the window stays in the history.
    void hugeWheelDeltas_data() { EditionRows(); }
    void hugeWheelDeltas()
    {
        TShown w(EditionOfRow());
        for (int i = 0; i < 100; ++i)
            w.Chart->AddPoint(0, i, {});
        w.Chart->setPaused(true);
        const QPoint at(20, 20);
        const auto wheel = [&](int delta) {
            QWheelEvent event(at, w.Chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w.Chart, &event);
        };
        const int oldest = 100 - (IsFull(EditionOfRow()) ? 50 : 51);
        for (const int delta : {INT_MAX, INT_MAX, 119, INT_MAX}) {
            wheel(delta);
            QCOMPARE(w.Chart->ScrollBack(), oldest);
        }
        for (const int delta : {INT_MIN, INT_MIN, -119}) {
            wheel(delta);
            QCOMPARE(w.Chart->ScrollBack(), 0);
        }
    }
};

QTEST_MAIN(TestLibrary)
#include "tst_library.moc"
