// The hand-written fast paths of the canvas against the plain way, each on
// the work of one chart frame: the row fills (plain loop against AVX2 clones)
// and the line stepper (plain against branch-free). Only what wins clearly
// (10 % of a frame or more) stays in the library; the table says which.
#include "BenchSupport.h"

#include <kymoline/private/LineRaster.h>

#include <algorithm>
#include <vector>

using namespace Kymoline;

namespace {

constexpr int Width = 500, Height = 241;

// The row fills a 17-channel frame makes: the first row of the ruled
// background, ten grid lines, and a short run per trace segment.
template <class FillRows> void FrameFills(std::vector<std::uint32_t> &pixels, FillRows fill)
{
    fill(pixels.data(), Width, 1);
    for (int line = 0; line < 10; ++line)
        fill(pixels.data() + Width * (26 * line), Width, 1);
    for (int run = 0; run < 17 * 49; ++run)
        fill(pixels.data() + Width * (run % Height) + (run * 7) % (Width - 10), 5, 1);
}

inline void PlainRows(std::uint32_t *row, std::int64_t w, std::int64_t h)
{
    for (; h > 0; --h, row += Width)
        std::fill_n(row, w, 0xFF00FF00u);
}

__attribute__((target_clones("avx2", "default"), noinline)) void Avx2Rows(std::uint32_t *row, std::int64_t w,
                                                                          std::int64_t h)
{
    for (; h > 0; --h, row += Width)
        std::fill_n(row, w, 0xFF00FF00u);
}

void Fills(benchmark::State &state, bool avx2)
{
    std::vector<std::uint32_t> pixels(std::size_t(Width) * Height);
    for (auto _ : state) {
        if (avx2)
            FrameFills(pixels, Avx2Rows);
        else
            FrameFills(pixels, PlainRows);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK_CAPTURE(Fills, plain, false)->Name("paths/fill-plain")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Fills, avx2, true)->Name("paths/fill-avx2")->Unit(benchmark::kMicrosecond);

// The minor-axis stepper without a branch: whether the offset moves is as
// good as random on a steep signal, so a mispredicted jump might cost more
// than the arithmetic.
struct TBranchFreeStepper : LineRaster::TMinorStepper {
    using TMinorStepper::TMinorStepper;
    bool Step()
    {
        Remainder += TwiceMinor;
        const std::int64_t wrapped = Remainder - TwiceMajor;
        const bool carry = wrapped >= 0;
        Remainder = carry ? wrapped : Remainder;
        Offset += carry;
        return carry;
    }
};

// The trace segments of a 17-channel frame of the steep stress signal, on
// the programs' scale (0..100 over 241 rows, a tick every 10 columns).
template <class Stepper> void Traces(benchmark::State &state)
{
    std::vector<std::uint32_t> pixels(std::size_t(Width) * Height);
    const TClipRect clip{0, 0, Width - 1, Height - 1};
    const auto row = [](int value) { return Height - 1 - value * (Height - 1) / 100; };
    const auto run = [&](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
        for (std::int64_t r = y; r < y + h; ++r)
            std::fill_n(pixels.data() + r * Width + x, w, 0xFFFF0000u);
    };
    int step = 0;
    for (auto _ : state) {
        for (int channel = 0; channel < 17; ++channel)
            for (int k = 0; k < 49; ++k)
                LineRaster::DrawPixels<Stepper>(Width - 10 * k, row(Wander(step + k, channel)), Width - 10 * (k + 1),
                                                row(Wander(step + k + 1, channel)), clip, pixels.data(), Width,
                                                0xFFFF0000u, run);
        ++step;
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(Traces<LineRaster::TMinorStepper>)->Name("paths/stepper-plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(Traces<TBranchFreeStepper>)->Name("paths/stepper-branchfree")->Unit(benchmark::kMicrosecond);

}  // namespace

KYMOLINE_BENCH_MAIN()
