/*
 * Tests how a chart turns the pointer's row into a value and puts that value into its tooltip. Two
 * steps are involved: a mouse move stores the value in the chart, and a later tooltip request
 * builds the text, so the tests move the pointer first and ask second. Some tests call
 * ShowValueHint directly and check the text and flags it sets; others send a tooltip event and
 * read what QToolTip displays. The tooltip and the hook in THintHook are shared by the whole
 * program, so a test that leaves something there would affect the next.
 */
#include "ChartFixture.h"

#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <cmath>

using namespace Kymoline;

namespace {

// Places the real cursor and also sends the move event by hand, so the chart handles it before
// this returns and HintValue can be read on the next line. No button is reported down, which makes
// the move a hover and not a drag. The row decides the single value; x matters where a column is
// looked up, as in realValuesInTheHint.
void MovePointer(QWidget *control, int y, int x = 10)
{
    const QPoint local(x, y);
    QCursor::setPos(control->mapToGlobal(local));
    QMouseEvent move(QEvent::MouseMove, local, control->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(control, &move);
}

// What the application does when the pointer rests on a control.
void AskForHint(QWidget *control, QPoint local = QPoint(10, 10))
{
    QCursor::setPos(control->mapToGlobal(local));
    QHelpEvent help(QEvent::ToolTip, local, control->mapToGlobal(local));
    // sendEvent delivers at once, so the tip can be checked right after the call and Qt's usual
    // hover delay plays no part.
    QApplication::sendEvent(control, &help);
}

// The visibility test comes first because the text alone would not tell a tip on screen from none;
// an empty result stands for "nothing shown".
QString ShownHint()
{
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class TestValueHint : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test row. The tooltip belongs to the application and not to the
    // window under test, so a tip left up could be read by the next row.
    void cleanup() { QToolTip::hideText(); }

    void rowToValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        // 241 rows make 240 steps from 100 down to 0. The drop from the maximum loses its
        // fraction, so values round up: row 2 drops 200 / 240 = 0.83, cut to 0, and still gives
        // 100; row 3 drops 1.25, cut to 1, and gives 99; row 239 drops 99.58, cut to 99, and gives
        // 1.
        QTest::newRow("top row") << 0 << 100;
        QTest::newRow("row 1") << 1 << 100;
        QTest::newRow("row 2") << 2 << 100;
        QTest::newRow("row 3") << 3 << 99;
        QTest::newRow("middle row") << 120 << 50;
        QTest::newRow("row 239") << 239 << 1;
        QTest::newRow("bottom row") << 240 << 0;
    }
    void rowToValue()
    {
        QFETCH(int, row);
        QFETCH(int, value);
        TChartWindow w(500, 241);
        QCOMPARE(w.Chart->YToValue(row), value);
    }

    void oneRowHighChartGivesMax()
    {
        // One row leaves height - 1 = 0 steps to divide by, so this height is a case of its own:
        // the row counts as the top one and gives the maximum.
        TChartWindow w(500, 1);
        QCOMPARE(w.Chart->YToValue(0), 100);
        w.Chart->setAppendValueToHint(true);
        MovePointer(w.Chart, 0);
        QCOMPARE(w.Chart->HintValue(), 100);
    }

    void pointerMotionTracksTheValue_data()
    {
        QTest::addColumn<bool>("showHint");
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("expected");
        // Row 104 drops 104 * 100 / 240 = 43.3, cut to 43, hence 57. With either switch off the
        // move stores nothing and the value stays at its initial 0.
        QTest::newRow("both on") << true << true << 57;
        QTest::newRow("ShowHint off") << false << true << 0;
        QTest::newRow("AppendValueToHint off") << true << false << 0;
    }
    void pointerMotionTracksTheValue()
    {
        QFETCH(bool, showHint);
        QFETCH(bool, append);
        QFETCH(int, expected);
        TChartWindow w;
        QCOMPARE(w.Chart->HintValue(), 0);
        w.Chart->setShowHint(showHint);
        w.Chart->setAppendValueToHint(append);
        MovePointer(w.Chart, 104);  // 104 / 240 of the range below Max
        QCOMPARE(w.Chart->HintValue(), expected);
    }

    void hintText_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value alone") << true << QString() << QString() << QStringLiteral("Value=57");
        QTest::newRow("after the chart's hint") << true << QStringLiteral("Level") << QStringLiteral("Level")
                                                << QStringLiteral("Level(Value=57)");
        // The proposed text holds just the part before the bar. The result is built from the
        // chart's full hint, so the part after the bar has to reappear.
        QTest::newRow("whole hint, not its short part") << true << QStringLiteral("Level|long help")
                                                        << QStringLiteral("Level")
                                                        << QStringLiteral("Level|long help(Value=57)");
        // The chart has no hint of its own, yet a text is proposed: the value keeps its brackets,
        // while the proposed word is dropped.
        QTest::newRow("parent's hint proposed") << true << QString() << QStringLiteral("Panel")
                                                << QStringLiteral("(Value=57)");
        QTest::newRow("feature off leaves the text") << false << QStringLiteral("Level")
                                                     << QStringLiteral("Level") << QStringLiteral("Level");
        QTest::newRow("feature off, no hint") << false << QString() << QString() << QString();
        // The chart's hint is taken literally, whatever it holds.
        QTest::newRow("hint with %2") << true << QStringLiteral("50%2") << QStringLiteral("50%2")
                                      << QStringLiteral("50%2(Value=57)");
        // QString::arg fills the lowest-numbered marker it finds, so a hint used as its pattern
        // would swallow the value and read "Load 57 now". The marks must come out unchanged.
        QTest::newRow("hint with %1") << true << QStringLiteral("Load %1 now") << QStringLiteral("Load %1 now")
                                      << QStringLiteral("Load %1 now(Value=57)");
        QTest::newRow("hint with %%") << true << QStringLiteral("100%%") << QStringLiteral("100%%")
                                      << QStringLiteral("100%%(Value=57)");
    }
    void hintText()
    {
        QFETCH(bool, append);
        QFETCH(QString, hint);
        QFETCH(QString, proposed);
        QFETCH(QString, expected);
        TChartWindow w;
        w.Chart->setHint(hint);
        // Tracking has to be on during the move, or 57 would not be stored. The row's own setting
        // follows, so the rows with the feature off have a stored value and must still leave it
        // out.
        w.Chart->setAppendValueToHint(true);
        MovePointer(w.Chart, 104);
        w.Chart->setAppendValueToHint(append);

        QString text = proposed;
        bool canShow = false;
        // canShow starts false and ReshowTimeout starts at 0, so the checks below prove that the
        // call sets both, also with the feature off.
        THintInfo info{w.Chart, QPoint(10, 104), 0};
        w.Chart->ShowValueHint(text, canShow, info);
        QCOMPARE(text, expected);
        QVERIFY(canShow);
        QCOMPARE(info.ReshowTimeout, 10);
    }

    // With real values the hint shows the values drawn at the pointer's
    // column, as the CSV writes them; NaN is "no value". A Span or another
    // range policy does the same with whole numbers.
    void realValuesInTheHint_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("expected");
        // Channel 0 gets -0.125 and then 23.64, channel 1 gets 7 and then NaN, so the newest
        // column reads "23.64; no value" in channel order. Ten pixels to the left lies the column
        // before it, "-0.125; 7". At x 0 of the span nothing is drawn for either channel.
        QTest::newRow("newest, tick grid") << 499 << 0 << QStringLiteral("Value=23.64; no value");
        QTest::newRow("one tick back") << 489 << 0 << QStringLiteral("Value=-0.125; 7");
        QTest::newRow("newest, span") << 499 << 100 << QStringLiteral("Value=23.64; no value");
        QTest::newRow("oldest, span") << 0 << 100 << QStringLiteral("Value=no value; no value");
    }
    void realValuesInTheHint()
    {
        QFETCH(int, x);
        QFETCH(int, span);
        QFETCH(QString, expected);
        TChartWindow w;
        w.Chart->setSpan(span);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);  // no zeros before the first value
        w.Chart->AddPoint(0, -0.125, QString());
        w.Chart->AddPoint(1, 7, QString());
        w.Chart->AddPoint(0, 23.64, QString());
        w.Chart->AddPoint(1, std::nan(""), QString());
        w.Chart->setAppendValueToHint(true);
        MovePointer(w.Chart, 104, x);
        QString text;
        bool canShow = false;
        THintInfo info{w.Chart, QPoint(x, 104), 0};
        w.Chart->ShowValueHint(text, canShow, info);
        QCOMPARE(text, expected);
    }

    void chartHintShownOnScreen_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Level(Value=57)") << true << QStringLiteral("Level") << QStringLiteral("Level(Value=57)");
        QTest::newRow("Value=57") << true << QString() << QStringLiteral("Value=57");
        QTest::newRow("plain hint") << false << QStringLiteral("Level") << QStringLiteral("Level");
        QTest::newRow("nothing to show") << false << QString() << QString();
    }
    void chartHintShownOnScreen()
    {
        QFETCH(bool, append);
        QFETCH(QString, hint);
        QFETCH(QString, shown);
        TChartWindow w;
        w.Chart->setHint(hint);
        w.Chart->setAppendValueToHint(append);
        MovePointer(w.Chart, 104);
        // Takes the whole way from the event to the tip on screen, where hintText looks at the
        // text alone.
        AskForHint(w.Chart, QPoint(10, 104));
        QCOMPARE(ShownHint(), shown);
    }

    void shownValueFollowsThePointer()
    {
        TChartWindow w;
        w.Chart->setAppendValueToHint(true);
        MovePointer(w.Chart, 104);
        AskForHint(w.Chart, QPoint(10, 104));
        QCOMPARE(ShownHint(), QStringLiteral("Value=57"));
        // The tip is already up and no new request is sent, so the move itself has to renew the
        // text. That may happen after the call returns, hence the wait of up to 500 ms. Row 24
        // drops 24 * 100 / 240 = 10 and gives 90.
        MovePointer(w.Chart, 24);
        QTRY_COMPARE_WITH_TIMEOUT(ShownHint(), QStringLiteral("Value=90"), 500);
        MovePointer(w.Chart, 240);
        QTRY_COMPARE_WITH_TIMEOUT(ShownHint(), QStringLiteral("Value=0"), 500);
    }

    void hiddenHintSwitch()
    {
        TChartWindow w;
        w.Chart->setHint(QStringLiteral("Level"));
        w.Chart->setAppendValueToHint(true);
        // This switch wins over both the hint text and the value: the request must put up no tip.
        w.Chart->setShowHint(false);
        AskForHint(w.Chart);
        QCOMPARE(ShownHint(), QString());
    }

    // Each chart formats its own hints; a button's tooltip is Qt's own,
    // whole, as if there were no chart.
    void otherControlsKeepTheirHints()
    {
        TChartWindow w;
        w.Chart->setHint(QStringLiteral("First"));
        w.Chart->setAppendValueToHint(true);
        auto *second = new TKymoline(w.Window.get());
        second->setAlign(TGraphicControl::alCustom);
        // Eleven rows make ten steps, so row 5 drops 5 * 100 / 10 = 50.
        second->setGeometry(0, 0, 10, 11);
        second->setHint(QStringLiteral("Second"));
        second->setMin(0);
        second->setMax(100);
        second->setAppendValueToHint(true);
        auto *button = new QPushButton(QStringLiteral("Go"), w.Window.get());
        button->setToolTip(QStringLiteral("Press|Starts the run"));
        button->show();

        // Both charts are hovered before either is asked. A value shared between charts would be
        // overwritten by the second move; 57 and 50 have to stand side by side.
        MovePointer(w.Chart, 104);
        MovePointer(second, 5);
        QCOMPARE(w.Chart->HintValue(), 57);
        QCOMPARE(second->HintValue(), 50);

        AskForHint(second, QPoint(5, 5));
        QCOMPARE(ShownHint(), QStringLiteral("Second(Value=50)"));
        AskForHint(w.Chart, QPoint(10, 104));
        QCOMPARE(ShownHint(), QStringLiteral("First(Value=57)"));
        AskForHint(button);
        QCOMPARE(ShownHint(), QStringLiteral("Press|Starts the run"));
    }

    // The program's own hint hook, installed before, between or after the
    // charts: while a chart lives its hints are its own; when the last chart
    // goes, the hook it replaced comes back, and a hook installed after it
    // stays.
    void programHookHandOver_data()
    {
        QTest::addColumn<int>("installedAfter");  // charts made before the program's hook
        QTest::newRow("before the first chart") << 0;
        QTest::newRow("between two charts") << 1;
        QTest::newRow("after both charts") << 2;
    }
    void programHookHandOver()
    {
        QFETCH(int, installedAfter);
        int programCalls = 0;
        const auto installProgramHook = [&] {
            // Holds programCalls by reference, so the hook must not outlive this test function;
            // the last statement removes it. It adds to the text instead of replacing it, which
            // reveals the text it was handed.
            THintHook::Instance().OnShowHint = [&](QString &text, bool &, THintInfo &) {
                ++programCalls;
                text += QStringLiteral("!");
            };
        };
        {
            QWidget window;
            window.resize(200, 200);
            std::vector<TKymoline *> charts;
            for (int i = 0; i < 2; ++i) {
                if (installedAfter == i)
                    installProgramHook();
                auto *chart = new TKymoline(&window);
                chart->setAlign(TGraphicControl::alCustom);
                chart->setGeometry(100 * i, 50, 100, 100);
                chart->setHint(QStringLiteral("Chart%1").arg(i));
                chart->setAppendValueToHint(true);
                charts.push_back(chart);
            }
            if (installedAfter == 2)
                installProgramHook();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            AskForHint(charts[1]);
            // Installed last, the program's hook answers: it receives the plain hint and adds its
            // mark, with no value. In the other two cases the chart answers and the mark is
            // absent. The value is 0 because no move was sent.
            const QString expected = installedAfter == 2 ? QStringLiteral("Chart1!") : QStringLiteral("Chart1(Value=0)");
            QCOMPARE(ShownHint(), expected);
            // Deleting a child takes it out of its parent, so the window does not delete it again.
            // The first chart goes while the second lives, and the answer must not change.
            delete charts[0];
            AskForHint(charts[1]);
            QCOMPARE(ShownHint(), expected);
            delete charts[1];
        }
        // No chart is left to call: the program's hook is the one installed.
        programCalls = 0;
        QString text = QStringLiteral("x");
        bool canShow = true;
        THintInfo info;
        QVERIFY(THintHook::Instance().OnShowHint);
        THintHook::Instance().OnShowHint(text, canShow, info);
        QCOMPARE(text, QStringLiteral("x!"));
        QCOMPARE(programCalls, 1);
        THintHook::Instance().OnShowHint = nullptr;
    }
};

// Creates the QApplication that widgets and tooltips need before it runs the slots.
QTEST_MAIN(TestValueHint)
#include "tst_valuehint.moc"
