// Direct edition at the demo's settings against its own floor.
#include "BenchSupport.h"
#include <uKymoline.h>

namespace {

constexpr int ChartWidth = 400, ChartHeight = 181;

void DirectPoint(benchmark::State &state, TSignal signal)
{
    PointCase<TKymoline>(state, ChartWidth, ChartHeight, signal);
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
