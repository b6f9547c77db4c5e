/*
 * Drives a real TForm1 window the way a user would, with clicks and keys, and checks that its
 * buttons, timer, labels and chart agree with the engine behind it. A run starts and stops through
 * Button1 and Button2, and a batch of trials comes either from the running timer or from a direct
 * call of Timer1Timer, which spares most tests the wait. Tests near the counter's limits first put
 * the engine into that state with Restore. A new form for every test keeps counts and button
 * states from carrying over.
 */
#include "ChartFixture.h"
#include "Unit1.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Kymoline;

namespace {

// Builds the expected label text with the system locale's decimal sign, so a comparison holds on
// any machine: 23.5 gives "23.5000%" or "23,5000%".
QString PercentText(float percentage)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(percentage, 'f', 4) + QLatin1Char('%');
}

}  // namespace

class TestStickbreak : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    // Valid only between init and cleanup, as it dereferences form_ unchecked.
    TForm1 &Form() { return *form_; }
    bool Running() { return Form().Timer1->isActive(); }
    // Timer and both buttons must agree; a stopped timer with Stop still enabled does not count as
    // idle.
    bool Idle()
    {
        return !Running() && Form().ui.Button1->isEnabled() && !Form().ui.Button2->isEnabled();
    }

private slots:
    void init()
    {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    // The keyboard starts on Start, as its tab order says, and follows the
    // run: Space on Start leaves it on Stop, Space on Stop on Start. The chart
    // comes after the buttons.
    void keyboardFollowsTheRun()
    {
        // Focus is reported only for the active window, so being exposed, as init ensures, is not
        // enough here.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form().ui.Button1));
        // With no widget given, the key goes to whatever has the focus. The cast picks the QWidget
        // overload, since a bare nullptr would be ambiguous.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Space);
        QVERIFY(Running());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form().ui.Button2));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Space);
        QVERIFY(Idle());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form().ui.Button1));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);  // Stop is disabled
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form().ui.Kymoline1));
    }

    void startsIdle()
    {
        QCOMPARE(Form().windowTitle(), QStringLiteral("Trisplit"));
        QCOMPARE(Form().size(), QSize(666, 250));
        QVERIFY(Idle());
        QCOMPARE(Form().Timer1->interval(), 200);
        QCOMPARE(Form().ui.Button1->text(), QStringLiteral("Start"));
        QCOMPARE(Form().ui.Button2->text(), QStringLiteral("Stop"));
        for (QLabel *label : {Form().ui.Label1, Form().ui.Label2, Form().ui.Label3}) {
            QCOMPARE(label->text(), QStringLiteral("0"));
            QCOMPARE(label->font().pixelSize(), 32);
        }
        // A fresh engine already counts 1 while the labels still show 0, so tests for progress
        // compare with 1.
        QCOMPARE(Form().Engine().TrialCount(), 1u);
        TKymoline *chart = Form().ui.Kymoline1;
        QCOMPARE(chart->geometry(), QRect(160, 8, 500, 241));
        QCOMPARE(chart->HGridCount(), 10);
        QCOMPARE(chart->HTickCount(), 50);
        QCOMPARE(chart->Min(), 0);
        QCOMPARE(chart->Max(), 100);
        QCOMPARE(chart->ColorBackground(), clBlack);
        QCOMPARE(chart->ColorGrid(), clGreen);
        // The fresh channel's zeros lie flat on the bottom row.
        QCOMPARE(RowsOf(chart->grab().toImage().convertToFormat(QImage::Format_RGB32), 250, clRed), QList<int>{240});
    }

    void startAndStopToggle()
    {
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        QVERIFY(Running());
        QVERIFY(!Form().ui.Button1->isEnabled());
        QVERIFY(Form().ui.Button2->isEnabled());
        QTest::mouseClick(Form().ui.Button2, Qt::LeftButton);
        QVERIFY(Idle());
    }

    void theTimerRunsBatches()
    {
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        // Ten intervals of 200 ms leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(Form().Engine().TrialCount() > 1, 2000);
        QTRY_VERIFY(Form().ui.Label3->text() != QStringLiteral("0"));
    }

    void aTickShowsTheResults()
    {
        Form().Timer1Timer();
        Form().Timer1Timer();
        const TTrialEngine &engine = Form().Engine();
        QCOMPARE(Form().ui.Label1->text(), PercentText(engine.Percentage()));
        // \D accepts whichever decimal sign the locale uses.
        QVERIFY(Form().ui.Label1->text().contains(QRegularExpression(QStringLiteral("^\\d+\\D\\d{4}%$"))));
        QCOMPARE(Form().ui.Label2->text(), QString::number(engine.TriangleCount()));
        QCOMPARE(Form().ui.Label3->text(), QString::number(engine.TrialCount()));
        for (QLabel *label : {Form().ui.Label1, Form().ui.Label2, Form().ui.Label3})
            QCOMPARE(label->x() + label->width(), 153);  // grown to the left
        const TChannelHistory &history = Form().ui.Kymoline1->History();
        // The chart holds whole numbers, cut off and not rounded: 23.9 is stored as 23.
        QCOMPARE(history.Slot(0, 100), int(engine.Percentage()));
        QCOMPARE(Form().ui.Kymoline1->ChannelMenu()->Item(0)->Caption(), QString());
    }

    void stopThenStartContinuesTheRun()
    {
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        Form().Timer1Timer();
        QTest::mouseClick(Form().ui.Button2, Qt::LeftButton);
        // Read while stopped, so the later comparison shows that Start carries the count on.
        const std::uint32_t trials = Form().Engine().TrialCount();
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        Form().Timer1Timer();
        QVERIFY(Form().Engine().TrialCount() > trials);
    }

    void theLimitStopsTheRun()
    {
        // Ten short of the threshold, so a single tick crosses it.
        Form().Engine().Restore(TTrialEngine::StopThreshold - 10, 1000);
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        Form().Timer1Timer();
        QVERIFY(Idle());
        QVERIFY(Form().Engine().LimitReached());
        // Each further Start runs one batch and stops again.
        const std::uint32_t trials = Form().Engine().TrialCount();
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        Form().Timer1Timer();
        QVERIFY(Idle());
        QVERIFY(Form().Engine().TrialCount() > trials);
    }

    void theCounterNeverWraps()
    {
        // This is 4294967285. A batch that would pass the 32-bit maximum is not counted at all:
        // the run stops and both count and label keep this value.
        const std::uint32_t top = std::numeric_limits<std::uint32_t>::max() - 10;
        Form().Engine().Restore(top, 1000);
        QTest::mouseClick(Form().ui.Button1, Qt::LeftButton);
        Form().Timer1Timer();
        QVERIFY(Idle());
        QCOMPARE(Form().Engine().TrialCount(), top);
        QCOMPARE(Form().ui.Label3->text(), QString::number(top));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestStickbreak)
#include "tst_stickbreak.moc"
