// The axis widgets: a chart's grid values beside it and its times (or
// samples back) under it, lined up with its grid lines and following what it
// shows, in both editions, on real pixels.
#include "EditionWindow.h"

#include <kymoline/KymolineTimeAxis.h>
#include <kymoline/KymolineValueAxis.h>

#include <QGridLayout>
#include <QScreen>
#include <climits>
#include <cmath>
#include <tuple>

using namespace Kymoline;

namespace {

// A chart with a value axis on its left and a time axis under it.
struct TAxesWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TCustomKymoline *Chart;
    TKymolineValueAxis *Values = new TKymolineValueAxis(Window.get());
    TKymolineTimeAxis *Times = new TKymolineTimeAxis(Window.get());

    explicit TAxesWindow(const TEdition &edition) : Chart(edition.Make(Window.get()))
    {
        auto *layout = new QGridLayout(Window.get());
        layout->setSpacing(0);
        layout->addWidget(Values, 0, 0);
        layout->addWidget(Chart, 0, 1);
        layout->addWidget(Times, 1, 1);
        Chart->setAlign(TGraphicControl::alNone);
        Chart->setHGridCount(5);
        Chart->setHTickCount(10);
        Values->SetChart(Chart);
        Times->SetChart(Chart);
        Window->resize(600, 300);
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get()))
            qFatal("window not exposed");
    }
    // The axis's picture, once everything painted.
    QImage Picture(QWidget *axis) const
    {
        QCoreApplication::processEvents();
        return axis->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The first and last columns of the time axis that hold text within
    // [from, to].
    QPair<int, int> Ink(const QImage &image, int from, int to) const
    {
        const QRgb background = image.pixel(0, 0);
        QPair<int, int> ink{INT_MAX, INT_MIN};
        for (int x = std::max(0, from); x <= std::min(image.width() - 1, to); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background) {
                    ink = {std::min(ink.first, x), std::max(ink.second, x)};
                    break;
                }
        return ink;
    }
};

QStringList Texts(const std::vector<TKymolineAxis::TLabel> &labels)
{
    QStringList texts;
    for (const auto &label : labels)
        texts << label.Text;
    return texts;
}

}  // namespace

class TestAxes : public QObject {
    Q_OBJECT

private slots:
    // The value axis stands its labels on the chart's grid rows, with the
    // values of the range in view, and follows a fitted range as it moves.
    void valueAxisFollowsTheRange_data() { EditionRows(); }
    void valueAxisFollowsTheRange()
    {
        TAxesWindow w(EditionOfRow());
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        w.Chart->AddPoint(0, 3.0, QString());
        w.Chart->AddPoint(0, 7.0, QString());
        QCoreApplication::processEvents();
        std::vector<TKymolineAxis::TLabel> labels = w.Values->Labels();
        const std::vector<TCustomKymoline::TGridLine> lines = w.Chart->ValueGridLines();
        QCOMPARE(labels.size(), lines.size());
        const int offset = w.Chart->geometry().top() - w.Values->geometry().top();
        for (std::size_t i = 0; i < lines.size(); ++i)
            QCOMPARE(labels[i].At, lines[i].At + offset);
        const auto [bottom, top] = w.Chart->ViewRange();
        QCOMPARE(labels.front().Text.toDouble(), IsFull(EditionOfRow()) ? top : lines.front().Value);
        const QStringList before = Texts(labels);
        const QImage shown = w.Values->grab().toImage();
        w.Chart->AddPoint(0, 70.0, QString());
        QTRY_VERIFY(Texts(w.Values->Labels()) != before);
        QTRY_VERIFY(w.Values->grab().toImage() != shown);  // its picture shows the new range
        QVERIFY(!Texts(w.Values->Labels()).contains(before.front()) || before.front() == QStringLiteral("0"));
    }

    // In Samples mode the time axis says how far back each tick line lies.
    // Under Fit every line stands on a round value, and the labels share
    // one format: sensors' values around 23, an ADC's 0 to 3.3 V, counts in
    // the millions, each in both editions.
    void roundLabelsUnderFit_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("greatest");
        for (int e = 0; e < int(std::size(Editions)); ++e)
            for (const auto &[name, least, greatest] :
                 {std::tuple{"sensor", 21.3, 27.9}, std::tuple{"ADC", 0.02, 3.28}, std::tuple{"millions", 950000.0, 1.3e6},
                  std::tuple{"small", -0.00013, 0.00042}})
                QTest::addRow("%s %s", Editions[e].Name, name) << e << least << greatest;
    }
    void roundLabelsUnderFit()
    {
        QFETCH(int, edition);
        QFETCH(double, least);
        QFETCH(double, greatest);
        TAxesWindow w(Editions[edition]);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        for (int i = 0; i <= 10; ++i)
            w.Chart->AddPoint(0, least + (greatest - least) * i / 10, QString());
        w.Picture(w.Values);
        const QStringList texts = Texts(w.Values->Labels());
        QVERIFY(texts.size() >= 3);
        // One format: the same number of characters after the point, or the
        // same mantissa in exponent form.
        const auto decimals = [](const QString &text) {
            const qsizetype e = text.indexOf(QLatin1Char('e'));
            const QString mantissa = e < 0 ? text : text.left(e);
            const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
            return point < 0 ? 0 : mantissa.size() - point - 1;
        };
        std::vector<double> values;
        for (const QString &text : texts) {
            QCOMPARE(decimals(text), decimals(texts.front()));
            QCOMPARE(text.contains(QLatin1Char('e')), texts.front().contains(QLatin1Char('e')));
            values.push_back(text.toDouble());
        }
        // Evenly apart by a round step, each a multiple of it.
        const double step = values[0] - values[1];
        const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        QVERIFY2(QList<double>({1, 2, 2.5, 5, 10}).contains(std::round(step / power * 10) / 10), qPrintable(texts.join(' ')));
        for (std::size_t i = 0; i < values.size(); ++i) {
            QVERIFY2(std::fabs(values[i] / step - std::round(values[i] / step)) < 1e-6, qPrintable(texts.join(' ')));
            if (i > 0)
                QVERIFY2(std::fabs(values[i - 1] - values[i] - step) < step * 1e-6, qPrintable(texts.join(' ')));
        }
    }

    void valueTexts_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("whole") << QList<double>{30, 25, 20} << QStringList{"30", "25", "20"};
        QTest::newRow("halves") << QList<double>{25, 22.5, 20} << QStringList{"25.0", "22.5", "20.0"};
        QTest::newRow("dust of sums") << QList<double>{0.30000000000000004, 0.2, 0.1, -1e-17}
                                      << QStringList{"0.3", "0.2", "0.1", "0.0"};
        QTest::newRow("millions") << QList<double>{1.3e6, 1.2e6, 1.1e6, 1e6, 950000}
                                  << QStringList{"1.3e+06", "1.2e+06", "1.1e+06", "1.0e+06", "9.5e+05"};
        QTest::newRow("small") << QList<double>{0.00005, 0.000025, 0} << QStringList{"5.0e-05", "2.5e-05", "0.0e+00"};
        QTest::newRow("negative") << QList<double>{1, -0.5, -2} << QStringList{"1.0", "-0.5", "-2.0"};
    }
    void valueTexts()
    {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, texts);
        QCOMPARE(TKymolineValueAxis::ValueTexts(std::vector<double>(values.begin(), values.end())), texts);
    }

    void samplesBack_data() { EditionRows(); }
    void samplesBack()
    {
        TAxesWindow w(EditionOfRow());
        const QStringList texts = Texts(w.Times->Labels());
        QCOMPARE(texts.first(), QStringLiteral("-10"));
        QVERIFY(texts.contains(QStringLiteral("-1")));
        w.Chart->setSpan(1000);
        w.Chart->setHistoryLength(1000);
        QCOMPARE(Texts(w.Times->Labels()).first(), QStringLiteral("-999"));
    }

    // On the clock the labels are the grid lines' times, under their lines
    // on the screen, and move with the picture.
    void timesUnderTheirLines_data() { EditionRows(); }
    void timesUnderTheirLines()
    {
        TAxesWindow w(EditionOfRow());
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->AddPointAt(0, 95.0, 5, QString());
        w.Chart->setViewEnd(100.05);
        w.Picture(w.Times);
        std::vector<TKymolineAxis::TLabel> labels = w.Times->Labels();
        QCOMPARE(Texts(labels), QStringList({"91 s", "92 s", "93 s", "94 s", "95 s", "96 s", "97 s", "98 s", "99 s", "100 s"}));
        // Each label's ink is centred on its line, to a pixel or two; one
        // that would overlap the label before is left out (here the last,
        // kept inside the axis at its right end).
        const QImage picture = w.Picture(w.Times);
        int centred = 0;
        for (const auto &label : labels) {
            const int wide = w.Times->fontMetrics().horizontalAdvance(label.Text);
            const auto [first, last] = w.Ink(picture, label.At - wide / 2 + 1, label.At + wide / 2 - 1);
            if (first <= last && last - first >= wide / 2 && std::abs((first + last) / 2 - label.At) <= 2)
                ++centred;
        }
        QCOMPARE(centred, int(labels.size()) - 1);
        const int x = labels[4].At;
        w.Chart->setViewEnd(100.55);
        w.Picture(w.Times);
        labels = w.Times->Labels();
        QCOMPARE(labels[4].Text, QStringLiteral("95 s"));
        QCOMPARE(labels[4].At, x - w.Chart->width() / 20);  // half a second: a twentieth of the width
        w.Chart->setTimeBase(TCustomKymoline::TTimeBase::WallClock);
        qputenv("TZ", "UTC");
        tzset();
        QCOMPARE(w.Times->Labels()[4].Text, QStringLiteral("00:01:35"));
    }

    // Paused, a jump of the view repaints the chart once: what both axes
    // then show on the screen is what they would draw for that picture, not
    // the picture before it (the labels are read after the chart painted).
    void followAJumpWhilePaused_data() { EditionRows(); }
    void followAJumpWhilePaused()
    {
        TAxesWindow w(EditionOfRow());
        w.Chart->setXAxis(TCustomKymoline::TXAxis::Time);
        w.Chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
        for (int i = 0; i < 400; ++i)
            w.Chart->AddPointAt(0, i * 0.05, i < 200 ? i : 10 * i, QString());
        const auto onScreen = [&](QWidget *axis) {
            QTest::qWait(50);
            const QImage screen = w.Window->screen()->grabWindow(w.Window->winId()).toImage();
            return screen.copy(QRect(axis->mapTo(w.Window.get(), QPoint(0, 0)), axis->size()))
                .convertToFormat(QImage::Format_RGB32);
        };
        for (const double end : {10.0, 13.3, 19.95}) {
            w.Chart->setViewEnd(end);
            QCOMPARE(onScreen(w.Times), w.Picture(w.Times));
            QCOMPARE(onScreen(w.Values), w.Picture(w.Values));
        }
    }
};

QTEST_MAIN(TestAxes)
#include "tst_axes.moc"
