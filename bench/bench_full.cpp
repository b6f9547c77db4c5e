// Full edition against its floor and two peers, the trial engine against a
// plain baseline, a whole Trisplit tick, and what a chart holds in memory.
#include "BenchSupport.h"
#include "TrialEngine.h"
#include "Unit1.h"
#include <uKymoline.h>

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <malloc.h>
#include <qcustomplot.h>
#include <random>

namespace {

// Measures what one update costs at a fixed chart size, so the drawing cases can be compared with
// each other and with the floor. The drawing cases fill their traces before the timed loop, and
// each iteration then gives one value to one channel, in turn, and paints without waiting for an
// event loop. The two engine cases open no window and compare only with each other, batch for
// batch. The memory case reports a counter, not a time.
constexpr int ChartWidth = 500, ChartHeight = 241;

// The benchmark argument is the channel count. With 17 channels an iteration still adds a single
// point, so each trace moves on once in 17 iterations.
void FullPoint(benchmark::State &state, TSignal signal)
{
    PointCase<TKymoline>(state, ChartWidth, ChartHeight, signal);
}
BENCHMARK_CAPTURE(FullPoint, signal, Signal)->Arg(1)->Arg(17)->Name("full/point")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullPoint, stress, Wander)->Arg(17)->Name("full/stress")->Unit(benchmark::kMicrosecond);

void BM_Floor(benchmark::State &state)
{
    FloorCase(state, ChartWidth, ChartHeight);
}
BENCHMARK(BM_Floor)->Name("full/floor")->Unit(benchmark::kMicrosecond);

// One point with a history of 100 or of 1,000,000 values: the model alone (a
// hidden chart paints nothing) and with the repaint of a shown chart.
void HistoryPoint(benchmark::State &state, bool shown)
{
    auto window = ShownWindow(ChartWidth, ChartHeight);
    TKymoline *chart = PreparedChart<TKymoline>(window.get(), 1);
    // PreparedChart has already added its default number of points, so the new length only sets
    // how far the row may grow; the loop supplies the rest.
    chart->setHistoryLength(int(state.range(0)));
    // PreparedChart returns a shown chart, so the model case has to hide it before the loop.
    if (!shown)
        chart->hide();
    int step = 0;
    for (auto _ : state)
        chart->AddPoint(0, Signal(step++, 0), QStringLiteral("Channel"));
}
BENCHMARK_CAPTURE(HistoryPoint, model, false)->Arg(100)->Arg(1000000)->Name("history/model");
BENCHMARK_CAPTURE(HistoryPoint, repaint, true)->Arg(100)->Arg(1000000)->Name("history/repaint")->Unit(benchmark::kMicrosecond);

// Qt Charts, set up as a Qt developer would for a live trace. Each point
// either replaces the series' 50 values in one call (the fastest way Qt
// Charts offers) or is appended while the oldest is removed and the x axis
// scrolls (the way its examples keep a live series).
void QtCharts(benchmark::State &state, bool appendAndRemove)
{
    const int channels = int(state.range(0));
    auto window = ShownWindow(ChartWidth, ChartHeight);
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::black);
    auto *x = new QValueAxis, *y = new QValueAxis;
    x->setRange(0, 49);
    y->setRange(0, 100);
    for (QValueAxis *axis : {x, y}) {
        axis->setLabelsVisible(false);
        axis->setGridLineVisible(true);
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    std::vector<QLineSeries *> series;
    // A copy of each channel's 50 points, kept up to date in both modes: one hands over the whole
    // list, the other takes only its last y.
    std::vector<QList<QPointF>> points(channels);
    for (int i = 0; i < channels; ++i) {
        auto *line = new QLineSeries;
        for (int k = 0; k < 50; ++k)
            points[i] << QPointF(k, Signal(k, i));
        line->replace(points[i]);
        chart->addSeries(line);
        // Qt Charts attaches an axis only when both it and the series already belong to the chart,
        // so addAxis and addSeries come first.
        line->attachAxis(x);
        line->attachAxis(y);
        series.push_back(line);
    }
    auto *view = new QChartView(chart, window.get());
    view->setGeometry(0, 0, ChartWidth, ChartHeight);
    view->show();
    QCoreApplication::processEvents();
    // The prepared points used steps 0 to 49 of each channel, so step / channels starts at 50 and
    // the wave goes on without a jump.
    int step = 50 * channels;
    for (auto _ : state) {
        const int i = step % channels;
        QList<QPointF> &p = points[i];
        // Only the y values move left; each x stays at its index 0 to 49, which is why the replace
        // mode never has to touch the axis.
        for (int k = 0; k < 49; ++k)
            p[k].setY(p[k + 1].y());
        p[49].setY(Signal(step / channels, i));
        if (appendAndRemove) {
            // x counts the channel's points; the axis scrolls once per round.
            const int round = step / channels;
            series[i]->remove(0);
            series[i]->append(round, p[49].y());
            // With 17 channels, steps 850 to 866 are round 50: each series drops x 0 and gains x
            // 50, and only after channel 16 does the axis move to 1..50. Moving it earlier would
            // show some channels without their newest point.
            if (i == channels - 1)
                x->setRange(round - 49, round);
        } else {
            series[i]->replace(p);
        }
        // No event loop runs between iterations, so what the chart has posted is delivered here,
        // before the synchronous repaint; otherwise that work could fall outside the frame that
        // caused it.
        QCoreApplication::sendPostedEvents();
        view->viewport()->repaint();
        ++step;
    }
}
BENCHMARK_CAPTURE(QtCharts, replace, false)->Arg(1)->Arg(17)->Name("peer/qtcharts")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QtCharts, append, true)->Arg(1)->Arg(17)->Name("peer/qtcharts-append")->Unit(benchmark::kMicrosecond);

void BM_QCustomPlot(benchmark::State &state)
{
    const int channels = int(state.range(0));
    auto window = ShownWindow(ChartWidth, ChartHeight);
    auto *plot = new QCustomPlot(window.get());
    plot->setGeometry(0, 0, ChartWidth, ChartHeight);
    plot->setBackground(Qt::black);
    plot->xAxis->setRange(0, 49);
    plot->yAxis->setRange(0, 100);
    for (QCPAxis *axis : {plot->xAxis, plot->yAxis}) {
        axis->setTickLabels(false);
        axis->grid()->setVisible(true);
    }
    QVector<double> keys(50);
    std::vector<QVector<double>> values(channels, QVector<double>(50));
    for (int i = 0; i < channels; ++i) {
        QCPGraph *graph = plot->addGraph();
        // Hues must stay below 360: 17 channels end at 16 * 20 = 320, and 18 is the most this step
        // allows.
        graph->setPen(QPen(QColor::fromHsv(i * 20, 255, 255)));
        for (int k = 0; k < 50; ++k) {
            keys[k] = k;
            values[i][k] = Signal(k, i);
        }
        // The last argument promises ascending keys, which 0 to 49 are, so QCustomPlot skips
        // sorting.
        graph->setData(keys, values[i], true);
    }
    plot->show();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    int step = 50 * channels;
    for (auto _ : state) {
        const int i = step % channels;
        QVector<double> &v = values[i];
        // The ranges overlap, which std::copy allows here because the destination begins before
        // the source.
        std::copy(v.begin() + 1, v.end(), v.begin());
        v[49] = Signal(step / channels, i);
        plot->graph(i)->setData(keys, v, true);
        // Redraws all graphs and repaints before returning; a queued refresh would leave the
        // painting out of the iteration.
        plot->replot(QCustomPlot::rpImmediateRefresh);
        ++step;
    }
}
BENCHMARK(BM_QCustomPlot)->Arg(1)->Arg(17)->Name("peer/qcustomplot")->Unit(benchmark::kMicrosecond);

void BM_TrialBatch(benchmark::State &state)
{
    TTrialEngine engine;
    for (auto _ : state) {
        // A batch that returns false is followed by a reset within the same timed iteration, so
        // the loop can run for any number of iterations.
        if (!engine.RunTrialBatch())
            engine.Reset();
        benchmark::DoNotOptimize(engine.TriangleCount());
    }
}
BENCHMARK(BM_TrialBatch)->Name("engine/batch");

// The textbook way: a Mersenne twister seeded from the system per batch.
void BM_BaselineBatch(benchmark::State &state)
{
    std::uint32_t trials = 1, triangles = 0;
    for (auto _ : state) {
        // Seeding and setting up the generator's state are inside the loop on purpose: they are
        // part of the cost per batch.
        std::random_device device;
        std::mt19937 random(device());
        std::uniform_int_distribution<std::uint32_t> first(1, TTrialEngine::StickLength - 2);
        std::uniform_int_distribution<std::uint32_t> second(1, TTrialEngine::StickLength);
        for (std::uint32_t n = 0; n < TTrialEngine::BatchSize; ++n) {
            const std::uint32_t a = first(random), b = second(random);
            // A rejected pair still uses up one of the BatchSize draws. The test must precede the
            // subtraction, which is unsigned: for a stick of 10, a = 7 and b = 6 would wrap c to a
            // huge number instead of -3.
            if (a + b >= TTrialEngine::StickLength)
                continue;
            ++trials;
            const std::uint32_t c = TTrialEngine::StickLength - a - b;
            // Three pieces form a triangle when each is shorter than half the stick. For a stick
            // of 10, 4 + 3 + 3 counts and 6 + 1 + 3 does not.
            if (a < TTrialEngine::HalfLength && b < TTrialEngine::HalfLength && c < TTrialEngine::HalfLength)
                ++triangles;
        }
        benchmark::DoNotOptimize(triangles);
    }
    benchmark::DoNotOptimize(trials);
}
BENCHMARK(BM_BaselineBatch)->Name("engine/baseline");

void BM_StickbreakTick(benchmark::State &state)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("window not exposed");
    for (auto _ : state) {
        // Checked before the tick, so the handler is not entered with the limit already reached.
        if (form.Engine().LimitReached())
            form.Engine().Reset();
        // Called directly, so an iteration does not wait for a timer interval.
        form.Timer1Timer();
    }
}
BENCHMARK(BM_StickbreakTick)->Name("stickbreak/tick")->Unit(benchmark::kMicrosecond);

// Heap bytes a 17-channel chart holds, its off-screen bitmap left out.
void BM_ChartMemory(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = ShownWindow(ChartWidth, ChartHeight);
        // Lets the window's pending events run first, so that what they allocate falls before the
        // baseline and is not charged to the chart.
        QCoreApplication::processEvents();
        const size_t before = mallinfo2().uordblks;
        const TKymoline *chart = PreparedChart<TKymoline>(window.get(), 17);
        QCoreApplication::processEvents();
        const size_t held = mallinfo2().uordblks - before;
        const size_t bitmap = size_t(chart->Buffer().Image().sizeInBytes());
        state.counters["bytes"] = double(held - bitmap);
    }
}
BENCHMARK(BM_ChartMemory)->Name("full/memory")->Iterations(1);

}  // namespace

KYMOLINE_BENCH_MAIN()
