// Direct edition at the demo's settings against its own floor.
#include "BenchSupport.h"
#include "uKymoline.h"

namespace {

constexpr int ChartWidth = 400, ChartHeight = 181;

void DirectPoint(benchmark::State &state, TSignal signal)
{
    const int channels = int(state.range(0));
    auto window = ShownWindow(ChartWidth, ChartHeight);
    auto *chart = new TKymoline(window.get());
    chart->setHGridCount(10);
    chart->setHTickCount(50);
    chart->setMin(0);
    chart->setMax(100);
    chart->show();
    for (int step = 0; step < TChannelHistory::SlotCount; ++step)
        for (int i = 0; i < channels; ++i)
            chart->AddPoint(i, signal(step, i), QStringLiteral("Track Bar"));
    int step = TChannelHistory::SlotCount * channels;
    for (auto _ : state) {
        chart->AddPoint(step % channels, signal(step / channels, step % channels), QStringLiteral("Track Bar"));
        ++step;
    }
}
BENCHMARK_CAPTURE(DirectPoint, signal, Signal)->Arg(4)->Name("direct/point")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DirectPoint, stress, Wander)->Arg(4)->Name("direct/stress")->Unit(benchmark::kMicrosecond);

void BM_Floor(benchmark::State &state)
{
    FloorCase(state, ChartWidth, ChartHeight);
}
BENCHMARK(BM_Floor)->Name("direct/floor")->Unit(benchmark::kMicrosecond);

}  // namespace

KYMOLINE_BENCH_MAIN()
