/*
 * Drives the demo form through its own widgets and compares the timer, the chart and the texts
 * with exact values. init() builds and shows a new form before each test and cleanup() destroys
 * it, so no test inherits another's settings. Tests that count ticks stop Timer1 and call
 * Timer1Timer() themselves; those that let the timer or the layout do the work poll with QTRY_
 * macros.
 */
#include "uKLDemo.h"

#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestKLDemo : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    // Needs a living form: between form_.reset() and the next make_unique this would dereference
    // null.
    TForm1 &Form() { return *form_; }
    QList<QSlider *> TrackBars()
    {
        // In channel order, so index i is channel i. On the screen the last two stand the other
        // way round.
        return {Form().ui.TrackBar1, Form().ui.TrackBar2, Form().ui.TrackBar3, Form().ui.TrackBar4};
    }
    void ClickArrow(bool up)
    {
        QList<QToolButton *> arrows = Form().ui.UpDown1->findChildren<QToolButton *>();
        // A failed check returns from this helper alone; the calling test goes on, already marked
        // as failed.
        QCOMPARE(arrows.size(), 2);
        // Picks by arrow type, so the order of the child buttons does not matter.
        QToolButton *arrow = arrows[0]->arrowType() == (up ? Qt::UpArrow : Qt::DownArrow) ? arrows[0] : arrows[1];
        QTest::mouseClick(arrow, Qt::LeftButton);
    }

private slots:
    void init()
    {
        // Set before the form exists. The "1,500" in upDownStepsTheInterval() depends on this
        // locale's group separator.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup()
    {
        // May already be empty, as after statusPanelHasNoBevel(); resetting it again does nothing.
        form_.reset();
        QLocale::setDefault(QLocale::system());
    }

    void startUp()
    {
        QCOMPARE(Form().windowTitle(), QStringLiteral("TKymoline Demo"));
        QVERIFY(Form().Timer1->isActive());
        QCOMPARE(Form().Timer1->interval(), 250);
        QVERIFY(Form().ui.CheckBox1->isChecked());
        QVERIFY(!Form().ui.CheckBox2->isChecked());
        QCOMPARE(Form().ui.Edit1->text(), QStringLiteral("250"));
        QVERIFY(Form().ui.Edit1->isReadOnly());
        QCOMPARE(Form().ui.Panel3->text(), QStringLiteral("Right click the bar"));
        // The chart fills what the top panel, the right panel and the status bar leave.
        const QRect chart = Form().ui.Kymoline1->geometry();
        // The parts tile the form: 400 + 110 = 510 across, and 56 + 181 = 237, where the status
        // bar begins.
        QCOMPARE(chart, QRect(0, 56, 400, 181));
        QCOMPARE(Form().ui.Panel2->geometry(), QRect(400, 56, 110, 181));
        QCOMPARE(Form().ui.StatusBar1->geometry(), QRect(0, 237, 510, 17));
        // QRect::right() is left + width - 1, so width - 2 leaves one pixel column free at the
        // panel's right edge.
        QCOMPARE(Form().ui.Panel3->geometry().right(), Form().ui.Panel1->width() - 2);
    }

    // The status bar's one panel has no bevel, even in a style that frames
    // status bar items.
    void statusPanelHasNoBevel_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Windows") << QStringLiteral("Windows");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
    }
    void statusPanelHasNoBevel()
    {
        QFETCH(QString, style);
        const QString original = QApplication::style()->name();
        // The style has to be in place before the form is built, so the form from init() is
        // replaced by a new one.
        QApplication::setStyle(QStyleFactory::create(style));
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QImage bar = Form().ui.StatusBar1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb face = Form().ui.StatusBar1->palette().color(QPalette::Window).rgb();
        // Picture and colour are copies by now. The form goes and the style comes back before the
        // pixels are checked, because a failing check leaves the function at once and later tests
        // would keep the wrong style.
        form_.reset();
        QApplication::setStyle(QStyleFactory::create(original));
        // The panel and the room around it, left of the size grip.
        for (int y = 0; y < bar.height(); ++y)
            for (int x = 0; x < 70; ++x)
                QVERIFY2(bar.pixel(x, y) == face, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    }

    // "Right click the bar" is an opaque panel: at a narrow width it covers
    // the check boxes beneath it instead of writing over them.
    void captionPanelCoversWhatLiesBeneath()
    {
        Form().Timer1->stop();
        Form().resize(200, Form().height());
        QTRY_COMPARE(Form().ui.Panel1->width(), 200);
        const QRect panel = Form().ui.Panel3->geometry();
        // Without an overlap the comparison below would pass whatever the panel draws.
        QVERIFY(panel.intersects(Form().ui.CheckBox1->geometry()));
        Form().ui.Edit1->setFocus();  // where hiding the check boxes would move it
        const QImage withBoxes = Form().ui.Panel1->grab(panel).toImage();
        Form().ui.CheckBox1->hide();
        Form().ui.CheckBox2->hide();
        QCOMPARE(Form().ui.Panel1->grab(panel).toImage(), withBoxes);
    }

    void trackBarsStandOneTwoFourThree()
    {
        QList<QSlider *> bars = TrackBars();
        const QList<int> positions{0, 20, 100, 50};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(bars[i]->orientation(), Qt::Vertical);
            QCOMPARE(bars[i]->minimum(), 0);
            QCOMPARE(bars[i]->maximum(), 100);
            QCOMPARE(bars[i]->pageStep(), 10);
            QCOMPARE(bars[i]->tickInterval(), 10);
            QCOMPARE(bars[i]->tickPosition(), QSlider::TicksRight);
            QVERIFY(bars[i]->invertedAppearance());  // 0 at the top
            QCOMPARE(bars[i]->value(), positions[i]);
        }
        QVERIFY(bars[0]->x() < bars[1]->x());
        QVERIFY(bars[1]->x() < bars[3]->x());
        QVERIFY(bars[3]->x() < bars[2]->x());
    }

    void firstTickIntroducesFourChannels()
    {
        Form().Timer1->stop();
        TKymoline *chart = Form().ui.Kymoline1;
        Form().Timer1Timer();
        QCOMPARE(chart->LastChannel(), 3);
        // The chart gets 100 minus the position: bars at 0, 20, 100 and 50 give 100, 80, 0 and 50.
        const QList<int> values{100, 80, 0, 50};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(chart->History().Slot(i, 100), values[i]);
            QCOMPARE(chart->ChannelMenu()->Item(i)->Caption(), QStringLiteral("Track Bar %1").arg(i + 1));
        }
    }

    void timerFeedsTheChart()
    {
        TKymoline *chart = Form().ui.Kymoline1;
        // Waits for the first tick, so that the change below reaches channels that already exist.
        QTRY_COMPARE(chart->LastChannel(), 3);
        Form().ui.TrackBar1->setValue(30);
        QTRY_COMPARE(chart->History().Slot(0, 100), 70);
    }

    void goAtIntervalsPausesAndResumes()
    {
        Form().ui.CheckBox1->click();
        QVERIFY(!Form().Timer1->isActive());
        // A step while paused must leave the timer stopped, yet count on resuming: 250 + 50 = 300.
        ClickArrow(true);
        QVERIFY(!Form().Timer1->isActive());
        Form().ui.CheckBox1->click();
        QVERIFY(Form().Timer1->isActive());
        QCOMPARE(Form().Timer1->interval(), 300);
    }

    void upDownStepsTheInterval()
    {
        ClickArrow(true);
        QCOMPARE(Form().ui.Edit1->text(), QStringLiteral("300"));
        QCOMPARE(Form().Timer1->interval(), 300);
        // From 300 in steps of 50, four clicks reach 100; the other six check that it stops there.
        for (int i = 0; i < 10; ++i)
            ClickArrow(false);
        QCOMPARE(Form().ui.UpDown1->Position(), 100);
        QCOMPARE(Form().Timer1->interval(), 100);
        QCOMPARE(Form().ui.Edit1->text(), QStringLiteral("100"));
        // 28 clicks lead from 100 to 1500, and the remaining 12 must change nothing.
        for (int i = 0; i < 40; ++i)
            ClickArrow(true);
        QCOMPARE(Form().ui.UpDown1->Position(), 1500);
        QCOMPARE(Form().ui.Edit1->text(), QStringLiteral("1,500"));
        QCOMPARE(Form().Timer1->interval(), 1500);
        ClickArrow(true);
        QCOMPARE(Form().ui.UpDown1->Position(), 1500);  // no wrap-around
    }

    void editKeysStepToo()
    {
        Form().ui.Edit1->setFocus();
        QTest::keyClick(Form().ui.Edit1, Qt::Key_Up);
        QCOMPARE(Form().ui.Edit1->text(), QStringLiteral("300"));
        QCOMPARE(Form().Timer1->interval(), 300);
        QTest::keyClick(Form().ui.Edit1, Qt::Key_Down);
        QCOMPARE(Form().Timer1->interval(), 250);
    }

    void trackBarsFollowThePanelHeight()
    {
        QTRY_COMPARE(Form().ui.TrackBar1->height(), Form().ui.Panel2->height() - 33);
        Form().resize(510, 400);
        // 400 less the 56 above and the 17 of the status bar. The resize may take effect later,
        // hence the polling; once the panel has its height, the bars must have theirs.
        QTRY_COMPARE(Form().ui.Panel2->height(), 327);
        for (QSlider *bar : TrackBars())
            QCOMPARE(bar->height(), 327 - 33);
        QCOMPARE(Form().ui.Kymoline1->height(), 327);
    }

    void randomizeRepeatsOnEveryRun()
    {
        auto run = [] {
            TForm1 form;
            // Only the calls below may tick, so each run yields exactly 20 x 4 = 80 positions.
            form.Timer1->stop();
            form.ui.CheckBox2->setChecked(true);
            QList<int> positions;
            for (int tick = 0; tick < 20; ++tick) {
                form.Timer1Timer();
                for (QSlider *bar : {form.ui.TrackBar1, form.ui.TrackBar2, form.ui.TrackBar3, form.ui.TrackBar4}) {
                    positions << bar->value();
                    // QVERIFY expands to a bare return, which a lambda returning a list cannot
                    // hold, so it sits in a void one. A failure is recorded but the loop goes on.
                    [&] { QVERIFY(bar->value() >= 1 && bar->value() <= 100); }();
                }
                // The chart must hold the bar's position from this same tick: a bar at 30 shows as
                // 70.
                [&] { QCOMPARE(form.ui.Kymoline1->History().Slot(2, 100), 100 - form.ui.TrackBar3->value()); }();
            }
            return positions;
        };
        const QList<int> first = run();
        // The second form must start the random sequence afresh rather than continue the first
        // one's.
        QCOMPARE(run(), first);
        // A bar stuck at one value would also repeat, so at least one position has to differ from
        // the first.
        QVERIFY(std::any_of(first.begin(), first.end(), [&](int p) { return p != first[0]; }));
    }
};

QTEST_MAIN(TestKLDemo)
#include "tst_kldemo.moc"
