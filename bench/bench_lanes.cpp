// kymoplot's lanes and statistics. A frame (every lane's feed taken and its
// chart drawn) of four lanes of 16 channels against one lane of 16 in a
// window of the same size, at 1,000 lines a second on the device's clock;
// and a channel's statistics with a million values in view, from the
// history's summaries, against one plain pass over the values.
#include "BenchSupport.h"
#include "ChannelStatistics.h"
#include "Intake.h"
#include "PlotLane.h"
#include "PlotWindow.h"

#include <string>

using namespace Kymoplot;

namespace {

constexpr int Channels = 16, LinesASecond = 1000, FrameLines = LinesASecond / 60 + 1;

// Line `line` of every lane's channels, stamped in milliseconds.
std::string Lines(int lanes, long long from, long long count)
{
    std::string text;
    char field[48];
    for (long long line = from; line < from + count; ++line) {
        text += "t:";
        text += std::to_string(line);
        for (int lane = 0; lane < lanes; ++lane)
            for (int c = 0; c < Channels; ++c) {
                std::snprintf(field, sizeof field, " l%dc%d:%.2f", lane, c, 10 * c + 5 * std::sin(double(line) / (50 + c)));
                text += field;
            }
        text += '\n';
    }
    return text;
}

void LaneFrame(benchmark::State &state)
{
    const int lanes = int(state.range(0));
    TPlotOptions options;
    options.History = 20000;
    for (int lane = 0; lane < lanes; ++lane) {
        TLaneRule rule;
        for (int c = 0; c < Channels; ++c) {
            char name[16];
            std::snprintf(name, sizeof name, "l%dc%d", lane, c);
            rule.Members.emplace_back(name);
        }
        options.Lanes.push_back(rule);
    }
    TPlotWindow window(options);
    window.resize(1200, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("window not exposed");
    const auto feeds = window.OpenFeeds(std::size_t(1) << 20);
    TIntake intake(feeds.front(), nullptr, TIntake::TClock::now());
    intake.SetTimeField("t", 1000);
    intake.SetLanes(feeds, options.Lanes);
    window.Watch(&intake);
    const auto takeAndDraw = [&] {
        for (int lane = 0; lane < window.Lanes(); ++lane) {
            window.Lane(lane)->Chart()->TakeFeeds();
            window.Lane(lane)->Chart()->repaint();
        }
    };
    // Ten seconds in view.
    long long line = 0;
    for (; line < 10 * LinesASecond; line += 1000) {
        intake.Read(Lines(lanes, line, 1000));
        takeAndDraw();
    }
    window.Refresh();
    for (auto _ : state) {
        state.PauseTiming();
        intake.Read(Lines(lanes, line, FrameLines));
        line += FrameLines;
        state.ResumeTiming();
        takeAndDraw();
    }
    window.Watch(nullptr);
}
BENCHMARK(LaneFrame)->Arg(1)->Arg(4)->Name("lanes/frame")->Unit(benchmark::kMicrosecond);

// A chart on the clock with a million values of one channel in view.
struct TMillion {
    TKymoline Chart{nullptr};
    std::shared_ptr<Kymoline::TKymolineFeed> Feed;
    long long Pushed = 0;

    TMillion()
    {
        Chart.setHistoryLength(1000000);
        Chart.setXAxis(TKymoline::TXAxis::Time);
        Chart.setTimeSpan(2000);
        Chart.resize(1000, 300);
        Feed = Chart.OpenFeed(std::size_t(1) << 21);
        Push(1000000);
    }
    void Push(int count)
    {
        for (int i = 0; i < count; ++i, ++Pushed)
            Feed->PushAt(0, double(Pushed) / 1000, 20 + 5 * std::sin(double(Pushed) / 300) + double(Pushed % 7) / 10);
        Chart.TakeFeeds();
    }
};

// A refresh: a frame's new values come, then the statistics of all in view.
void Statistics(benchmark::State &state)
{
    TMillion million;
    million.Chart.setPaused(true);
    million.Chart.setViewEnd(double(million.Pushed) / 1000);
    for (auto _ : state) {
        state.PauseTiming();
        million.Push(100);
        million.Chart.setViewEnd(double(million.Pushed) / 1000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(TChannelStatistics::InView(million.Chart, 0));
    }
}
BENCHMARK(Statistics)->Name("statistics/summaries")->Unit(benchmark::kMicrosecond);

// The same by one pass over the million values.
void StatisticsScan(benchmark::State &state)
{
    TMillion million;
    for (auto _ : state) {
        const Kymoline::TChannelHistory &history = million.Chart.History();
        Kymoline::TMoments moments;
        Kymoline::TExtent extent;
        for (long long i = history.Pushed(0) - history.Received(0); i < history.Pushed(0); ++i) {
            const double v = history.At(0, i);
            moments.Add(v);
            extent.Add(v);
        }
        benchmark::DoNotOptimize(moments);
        benchmark::DoNotOptimize(extent);
    }
}
BENCHMARK(StatisticsScan)->Name("statistics/scan")->Unit(benchmark::kMicrosecond);

}  // namespace

KYMOLINE_BENCH_MAIN();
