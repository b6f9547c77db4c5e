// Direct edition at the demo's settings against its own floor.
#include "BenchSupport.h"
#include <uKymoline.h>

using namespace Kymoline;

namespace {

constexpr int ChartWidth = 400, ChartHeight = 181;

void DirectPoint(benchmark::State &state, TSignal signal)
{
    PointCase<TKymoline>(state, ChartWidth, ChartHeight, signal);
}
BENCHMARK_CAPTURE(DirectPoint, signal, Signal)->Arg(4)->Name("direct/point")->Unit(benchmark::kMicrosecond);

// The same, drawn through the painter instead of straight into the window's
// backing store: a one-pixel widget over the chart's corner clips its paint
// to two rectangles, and the canvas then keeps to the painter. The picture
// differs by that pixel only.
void DirectPointThroughThePainter(benchmark::State &state)
{
    const int channels = int(state.range(0));
    auto window = ShownWindow(ChartWidth, ChartHeight);
    TKymoline *chart = PreparedChart<TKymoline>(window.get(), channels);
    auto *corner = new QWidget(window.get());
    corner->setGeometry(0, 0, 1, 1);
    corner->setAutoFillBackground(true);
    corner->show();
    int step = TChannelHistory::DefaultLength * channels;
    for (auto _ : state) {
        chart->AddPoint(step % channels, Signal(step / channels, step % channels), QStringLiteral("Channel"));
        ++step;
    }
}
BENCHMARK(DirectPointThroughThePainter)->Arg(4)->Name("direct/point-painter")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectPoint, stress, Wander)->Arg(4)->Name("direct/stress")->Unit(benchmark::kMicrosecond);

void BM_Floor(benchmark::State &state)
{
    FloorCase(state, ChartWidth, ChartHeight);
}
BENCHMARK(BM_Floor)->Name("direct/floor")->Unit(benchmark::kMicrosecond);

}  // namespace

KYMOLINE_BENCH_MAIN()
