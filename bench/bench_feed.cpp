// Real values at high rates: feed intake from producer threads, the frame
// cost of a wide Span, the highest rate each plotter still draws at 30
// frames a second (ours against QCustomPlot and Qt Charts, in this run), and
// memory per stored value. Each case runs once, for seconds: these are rates
// held over time, not the median of short repetitions.
#include "BenchSupport.h"
#include "TimeRing.h"
#include <uKymoline.h>

#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>
#include <atomic>
#include <ctime>
#include <malloc.h>
#include <qcustomplot.h>
#include <thread>
#include <vector>

namespace {

constexpr int ChartWidth = 500, ChartHeight = 241, Channels = 16;

// A chart that counts the frames it paints.
class TFrameCounter : public TKymoline {
public:
    using TKymoline::TKymoline;
    std::atomic<int> Frames = 0;

protected:
    void Paint() override
    {
        ++Frames;
        TKymoline::Paint();
    }
};

TFrameCounter *LiveChart(QWidget *window, int history, int span)
{
    auto *chart = new TFrameCounter(window);
    chart->setAlign(TGraphicControl::alCustom);
    chart->setGeometry(0, 0, ChartWidth, ChartHeight);
    chart->setHGridCount(10);
    chart->setHTickCount(50);
    chart->setRangePolicy(TCustomKymoline::TRangePolicy::Fit);
    chart->setHistoryLength(history);
    chart->setSpan(span);
    chart->show();
    return chart;
}

// A slow wave per channel (a period of about a million samples) with noise
// of two units and a spike once in a hundred thousand samples: at any span
// the picture is a thin band, so frames at different spans draw about as
// many pixels and what differs is what the span costs.
double Sample(long long step, int channel)
{
    const double wave = 50 + 35 * std::sin((double(step) + 7e4 * channel) * 6e-6);
    return step % 99991 == 0 ? 100 : wave + double((step * 7919 + channel * 104729) % 1000) / 500;
}

// The same signal looked up (a million samples, then again): what a
// producer or a peer spends on making values is not what is measured.
double FastSample(long long step, int channel)
{
    static const std::vector<double> table = [] {
        std::vector<double> values(std::size_t(1) << 20);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = Sample(static_cast<long long>(i), 0);
        return values;
    }();
    return table[std::size_t(step + 65537LL * channel) & (table.size() - 1)];
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Producers push rows of 16 channels at `rate` values a second in all, each
// its share, for `seconds`, while the GUI thread runs its event loop (the
// chart's frames). What each push refused is counted, never retried.
struct TIntake {
    double Rate = 0;        // values a second taken in, over the run
    quint64 Dropped = 0;    // values refused
    double Frames = 0;      // frames a second painted
    double GuiShare = 0;    // the GUI thread's CPU time per second of the run
};

// With deviceTimes, each row carries its own time (PushRowAt), a steady
// clock of the row's number over the producer's row rate.
TIntake RunIntake(TFrameCounter *chart, int producers, double rate, double seconds,
                  std::size_t capacity = TKymolineFeed::DefaultCapacity, bool deviceTimes = false)
{
    // The steady state: the channels exist (their rows of a million values
    // are made) and have been drawn once before the clock starts.
    if (chart->LastChannel() < Channels - 1) {
        const std::array<double, Channels> first{};
        chart->OpenFeed()->PushRow(first);
        while (chart->LastChannel() < Channels - 1)
            QTest::qWait(10);
        chart->repaint();
    }
    FastSample(0, 0);  // the table is made before the clock starts, not in a producer's first push
    std::vector<std::shared_ptr<TKymolineFeed>> feeds;
    for (int p = 0; p < producers; ++p)
        feeds.push_back(chart->OpenFeed(capacity));
    std::atomic<bool> stop = false;
    std::atomic<long long> accepted = 0;
    std::vector<std::thread> threads;
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            TKymolineFeed &feed = *feeds[std::size_t(p)];
            const double rows = rate / producers / Channels;  // rows a second for this producer
            long long pushed = 0, taken = 0;
            std::array<double, Channels> row;
            while (!stop.load(std::memory_order_relaxed)) {
                const long long due = static_cast<long long>(rows * double(clock.nsecsElapsed()) / 1e9);
                for (; pushed < due; ++pushed) {
                    for (int c = 0; c < Channels; ++c)
                        row[std::size_t(c)] = FastSample(pushed, c);
                    const bool pushedRow = deviceTimes ? feed.PushRowAt(double(pushed) / rows, row) : feed.PushRow(row);
                    taken += pushedRow ? Channels : 0;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            accepted += taken;
        });
    const int framesBefore = chart->Frames;
    const double cpuBefore = ThreadSeconds();
    while (clock.elapsed() < seconds * 1000)
        QTest::qWait(5);
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    TIntake result;
    result.GuiShare = (ThreadSeconds() - cpuBefore) / elapsed;
    result.Frames = (chart->Frames - framesBefore) / elapsed;
    QTest::qWait(50);  // the last frame takes what is left
    for (const auto &feed : feeds)
        result.Dropped += feed->Dropped();
    result.Rate = double(accepted) / elapsed;
    return result;
}

void Report(benchmark::State &state, const TIntake &intake)
{
    state.counters["rate"] = intake.Rate;
    state.counters["dropped"] = double(intake.Dropped);
    state.counters["frames"] = intake.Frames;
    state.counters["gui_share"] = intake.GuiShare;
}

// 20 million values a second for 10 s, from one producer or four, into a
// shown chart with a history of a million and a Span of 100,000.
void Intake(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = ShownWindow(ChartWidth, ChartHeight);
        TFrameCounter *chart = LiveChart(window.get(), 1000000, 100000);
        Report(state, RunIntake(chart, int(state.range(0)), 20e6, 10, std::size_t(state.range(1))));
    }
}
BENCHMARK(Intake)->Args({1, 1 << 20})->Args({4, 1 << 20})->Name("feed/intake")->Iterations(1)->Unit(benchmark::kSecond);

// The same on the clock: one producer's rows with the device's times, into a
// chart showing the last 10 s.
void IntakeAt(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = ShownWindow(ChartWidth, ChartHeight);
        TFrameCounter *chart = LiveChart(window.get(), 1000000, 0);
        chart->setXAxis(TCustomKymoline::TXAxis::Time);
        Report(state, RunIntake(chart, 1, 20e6, 10, std::size_t(1) << 20, true));
    }
}
BENCHMARK(IntakeAt)->Name("feed/intake_at")->Iterations(1)->Unit(benchmark::kSecond);

// The GUI thread's share of a core at a million values a second.
void Busy(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = ShownWindow(ChartWidth, ChartHeight);
        TFrameCounter *chart = LiveChart(window.get(), 1000000, 100000);
        Report(state, RunIntake(chart, 1, 1e6, 5));
    }
}
BENCHMARK(Busy)->Name("feed/busy")->Iterations(1)->Unit(benchmark::kSecond);

// A frame (one new value, the picture made and shown) with 16 channels of a
// million values each, at a Span of 100 and of 1,000,000.
void SpanFrame(benchmark::State &state)
{
    auto window = ShownWindow(ChartWidth, ChartHeight);
    TFrameCounter *chart = LiveChart(window.get(), 1000000, int(state.range(0)));
    chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);
    chart->setMin(0);
    chart->setMax(100);
    chart->hide();  // a hidden chart stores without painting
    long long step = 0;
    for (; step < 1000000; ++step)
        for (int c = 0; c < Channels; ++c)
            chart->AddPoint(c, Sample(step, c), QString());
    chart->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int c = int(step % Channels);
        chart->AddPoint(c, Sample(step / Channels, c), QString());
        ++step;
    }
}
BENCHMARK(SpanFrame)->Arg(100)->Arg(1000000)->Name("frame/span")->Unit(benchmark::kMicrosecond);

// A chart on the clock with 16 channels of a million values in view (a
// device at 100 kHz, 10 s across), as SpanFrame's.
TFrameCounter *ClockChart(QWidget *window, long long &step)
{
    TFrameCounter *chart = LiveChart(window, 1000000, 0);
    chart->setRangePolicy(TCustomKymoline::TRangePolicy::Clip);
    chart->setMin(0);
    chart->setMax(100);
    chart->setXAxis(TCustomKymoline::TXAxis::Time);
    chart->hide();
    for (step = 0; step < 1000000; ++step)
        for (int c = 0; c < Channels; ++c)
            chart->AddPointAt(c, double(step) / 100000, Sample(step, c), QString());
    step *= Channels;
    chart->show();
    QCoreApplication::processEvents();
    return chart;
}

// A frame on the clock: one new value, the picture made and shown.
void TimeFrame(benchmark::State &state)
{
    auto window = ShownWindow(ChartWidth, ChartHeight);
    long long step = 0;
    TFrameCounter *chart = ClockChart(window.get(), step);
    for (auto _ : state) {
        const int c = int(step % Channels);
        chart->AddPointAt(c, double(step / Channels) / 100000, Sample(step / Channels, c), QString());
        ++step;
    }
}
BENCHMARK(TimeFrame)->Name("frame/time")->Unit(benchmark::kMicrosecond);

// An idle chart on the clock scrolling at 60 frames a second for 5 s: the
// GUI thread's share of a core.
void IdleClock(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = ShownWindow(ChartWidth, ChartHeight);
        long long step = 0;
        TFrameCounter *chart = ClockChart(window.get(), step);
        chart->setTimeSpan(10);
        QElapsedTimer clock;
        clock.start();
        const int framesBefore = chart->Frames;
        const double cpuBefore = ThreadSeconds();
        while (clock.elapsed() < 5000)
            QTest::qWait(5);
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        state.counters["gui_share"] = (ThreadSeconds() - cpuBefore) / elapsed;
        state.counters["frames"] = (chart->Frames - framesBefore) / elapsed;
    }
}
BENCHMARK(IdleClock)->Name("frame/idle_clock")->Iterations(1)->Unit(benchmark::kSecond);

// What the GUI thread spends per value it takes from a feed into the
// histories (16 channels of a million), without drawing: the part of a frame
// that grows with the rate.
void Take(benchmark::State &state)
{
    auto window = ShownWindow(ChartWidth, ChartHeight);
    TFrameCounter *chart = LiveChart(window.get(), 1000000, 1000000);
    chart->hide();
    constexpr int Rows = 1 << 16;
    const auto feed = chart->OpenFeed(std::size_t(Rows) * Channels);
    std::array<double, Channels> row{};
    feed->PushRow(row);  // the channels are made before the clock starts
    chart->TakeFeeds();
    long long step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 0; r < Rows; ++r, ++step) {
            for (int c = 0; c < Channels; ++c)
                row[std::size_t(c)] = FastSample(step, c);
            feed->PushRow(row);
        }
        state.ResumeTiming();
        chart->TakeFeeds();
    }
    state.counters["ns_per_value"] =
        benchmark::Counter(double(state.iterations()) * Rows * Channels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Take)->Name("feed/take")->Unit(benchmark::kMicrosecond);

// The rates tried, from 1,000 values a second up, each for a second.
std::vector<double> Rates()
{
    std::vector<double> rates;
    for (double r = 1e3; r <= 3.3e8; r *= 2)
        rates.push_back(r);
    return rates;
}

// Every plotter shows the last second of each channel (at least 100
// samples, at most the chart's longest history, a million): the faster the
// values come, the more each picture holds.
int WindowAt(double rate)
{
    return int(std::clamp(rate / Channels, 1e2, 1e6));
}

// The highest rate at which a plotter still drew 30 frames a second and
// kept up with the values. `run(rate)` tells whether it did.
template <class Run> double HighestRate(Run &&run)
{
    double highest = 0;
    for (double rate : Rates()) {
        if (!run(rate))
            break;
        highest = rate;
    }
    return highest;
}

void OursAtRates(benchmark::State &state)
{
    for (auto _ : state) {
        state.counters["max_rate"] = HighestRate([&](double rate) {
            auto window = ShownWindow(ChartWidth, ChartHeight);
            TFrameCounter *chart = LiveChart(window.get(), WindowAt(rate), WindowAt(rate));
            // A feed with room for a tenth of a second of values (a million at least).
            const auto room = std::max(TKymolineFeed::DefaultCapacity, std::size_t(rate / 10));
            const TIntake intake = RunIntake(chart, 1, rate, 1, room);
            return intake.Frames >= 30 && intake.Dropped == 0 && intake.Rate >= 0.95 * rate;
        });
    }
}
BENCHMARK(OursAtRates)->Name("rate/ours")->Iterations(1)->Unit(benchmark::kSecond);

// A peer plotter fed on the GUI thread: on each tick of a 60 Hz timer it
// takes what the rate brought since the last tick, then draws. `add(n,
// first)` adds n samples per channel from sample `first`; `draw()` paints.
template <class Add, class Draw> bool PeerHolds(double rate, Add &&add, Draw &&draw)
{
    QElapsedTimer clock;
    clock.start();
    long long samples = 0;
    int frames = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QTimer::singleShot(0, [&] {  // a first frame before the clock starts: fonts, layout, caches
        add(1, 0);
        draw();
        clock.start();
        samples = 1;
    });
    QTest::qWait(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const long long due = static_cast<long long>(rate / Channels * double(clock.nsecsElapsed()) / 1e9);
        add(int(due - samples), samples);
        samples = due;
        draw();
        ++frames;
    });
    timer.start(1000 / 60);
    while (clock.elapsed() < 1000)
        QTest::qWait(1);
    timer.stop();
    return frames / (double(clock.nsecsElapsed()) / 1e9) >= 30;
}

void QCustomPlotAtRates(benchmark::State &state)
{
    for (auto _ : state) {
        state.counters["max_rate"] = HighestRate([&](double rate) {
            auto window = ShownWindow(ChartWidth, ChartHeight);
            auto *plot = new QCustomPlot(window.get());
            plot->setGeometry(0, 0, ChartWidth, ChartHeight);
            plot->setBackground(Qt::black);
            for (int c = 0; c < Channels; ++c) {
                QCPGraph *graph = plot->addGraph();
                graph->setAdaptiveSampling(true);
                graph->setPen(QPen(QColor::fromHsv(c * 20, 255, 255)));
            }
            plot->show();
            QVector<double> keys, values;
            return PeerHolds(
                rate,
                [&](int n, long long first) {
                    keys.resize(n);
                    values.resize(n);
                    for (int c = 0; c < Channels; ++c) {
                        for (int i = 0; i < n; ++i) {
                            keys[i] = double(first + i);
                            values[i] = FastSample(first + i, c);
                        }
                        plot->graph(c)->addData(keys, values, true);
                        plot->graph(c)->data()->removeBefore(double(first + n - WindowAt(rate)));
                    }
                    plot->xAxis->setRange(double(first + n - WindowAt(rate)), double(first + n));
                    plot->yAxis->rescale();
                },
                [&] { plot->replot(QCustomPlot::rpImmediateRefresh); });
        });
    }
}
BENCHMARK(QCustomPlotAtRates)->Name("rate/qcustomplot")->Iterations(1)->Unit(benchmark::kSecond);

void QtChartsAtRates(benchmark::State &state)
{
    for (auto _ : state) {
        state.counters["max_rate"] = HighestRate([&](double rate) {
            auto window = ShownWindow(ChartWidth, ChartHeight);
            auto *chart = new QChart;
            chart->legend()->hide();
            chart->setAnimationOptions(QChart::NoAnimation);
            auto *x = new QValueAxis, *y = new QValueAxis;
            y->setRange(0, 100);
            chart->addAxis(x, Qt::AlignBottom);
            chart->addAxis(y, Qt::AlignLeft);
            std::vector<QLineSeries *> series;
            for (int c = 0; c < Channels; ++c) {
                auto *line = new QLineSeries;
                chart->addSeries(line);
                line->attachAxis(x);
                line->attachAxis(y);
                series.push_back(line);
            }
            auto *view = new QChartView(chart, window.get());
            view->setGeometry(0, 0, ChartWidth, ChartHeight);
            view->show();
            QList<QPointF> points;
            return PeerHolds(
                rate,
                [&](int n, long long first) {
                    for (int c = 0; c < Channels; ++c) {
                        points.clear();
                        for (int i = 0; i < n; ++i)
                            points << QPointF(double(first + i), FastSample(first + i, c));
                        series[std::size_t(c)]->append(points);
                        const int excess = int(series[std::size_t(c)]->count()) - WindowAt(rate);
                        if (excess > 0)
                            series[std::size_t(c)]->removePoints(0, excess);
                    }
                    x->setRange(double(first + n - WindowAt(rate)), double(first + n));
                },
                [&] {
                    QCoreApplication::sendPostedEvents();
                    view->viewport()->repaint();
                });
        });
    }
}
BENCHMARK(QtChartsAtRates)->Name("rate/qtcharts")->Iterations(1)->Unit(benchmark::kSecond);

long ResidentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Heap bytes per stored value (its summary for Span included), and the
// resident size a shown chart of 16 channels x 1,000,000 values adds.
// Arg 1: the values come with a steady device clock (AddPointAt) instead of
// the chart's own stamps.
void Memory(benchmark::State &state)
{
    const bool deviceTimes = state.range(0) != 0;
    for (auto _ : state) {
        auto window = ShownWindow(ChartWidth, ChartHeight);
        QCoreApplication::processEvents();
        malloc_trim(0);
        const long residentBefore = ResidentKb();
        const size_t before = mallinfo2().uordblks;
        TFrameCounter *chart = LiveChart(window.get(), 1000000, 1000000);
        chart->hide();
        for (long long step = 0; step < 1000000; ++step)
            for (int c = 0; c < Channels; ++c)
                if (deviceTimes)
                    chart->AddPointAt(c, double(step) / 1000, Sample(step, c), QString());
                else
                    chart->AddPoint(c, Sample(step, c), QString());
        chart->show();
        chart->repaint();  // draws the Span: builds each row's summary
        const size_t held = mallinfo2().uordblks - before - size_t(chart->Buffer().Image().sizeInBytes());
        state.counters["bytes_per_value"] = double(held) / (1e6 * Channels);
        state.counters["resident_mib"] = double(ResidentKb() - residentBefore) / 1024;
    }
}
BENCHMARK(Memory)->Arg(0)->Arg(1)->Name("memory/values")->Iterations(1)->Unit(benchmark::kSecond);

// The times of 1,000,000 values of one channel: a steady device clock as
// printed (milliseconds, "123.456"), or irregular gaps; bytes per value, and
// pushes a second.
void Times(benchmark::State &state)
{
    const bool irregular = state.range(0) != 0;
    constexpr int Values = 1000000;
    std::vector<double> times(Values);
    std::uint64_t noise = 88172645463325252ULL;
    double t = 0;
    for (int k = 0; k < Values; ++k) {
        noise ^= noise << 13, noise ^= noise >> 7, noise ^= noise << 17;
        t = irregular ? t + double(noise % 1000) * 1e-6 : double(123456 + k) / 1000;
        times[std::size_t(k)] = t;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        Kymoline::TTimeRing ring(Values);
        for (double time : times)
            ring.Push(time);
        bytes = ring.Bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_value"] = double(bytes) / Values;
    state.counters["rate"] = benchmark::Counter(double(Values), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Times)->Arg(0)->Arg(1)->Name("memory/times")->Unit(benchmark::kMillisecond);

}  // namespace

KYMOLINE_BENCH_MAIN()
