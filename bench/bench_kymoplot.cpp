// kymoplot's line grammar on one core: 16 labelled channels a line, parsed
// alone, and parsed and recorded (to /dev/null), in bytes a second.
#include "Intake.h"
#include "LineParser.h"
#include "Recorder.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

std::string Stream()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0, 100);
    std::string text;
    char field[64];
    for (int line = 0; line < 20000; ++line) {
        for (int c = 0; c < 16; ++c) {
            std::snprintf(field, sizeof field, "%sch%d:%.3f", c ? " " : "", c, value(random) + 10 * c);
            text += field;
        }
        text += '\n';
    }
    return text;
}

class TNoSink : public Kymoplot::TLineSink {
public:
    void ChannelNamed(int, const std::string &) override {}
    void LineParsed(std::span<const Kymoplot::TLineValue> values) override { benchmark::DoNotOptimize(values.data()); }
};

void Parse(benchmark::State &state)
{
    const std::string text = Stream();
    TNoSink sink;
    Kymoplot::TLineParser parser(sink);
    for (auto _ : state)
        parser.Feed(text);
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["values_per_second"] =
        benchmark::Counter(double(state.iterations()) * 20000 * 16, benchmark::Counter::kIsRate);
}

// Parsed, recorded and pushed into a feed that another thread would empty
// (here emptied in place, which costs the reader nothing).
void ParseRecordFeed(benchmark::State &state)
{
    const std::string text = Stream();
    Kymoplot::TRecorder recorder;
    recorder.Open("/dev/null");
    const auto feed = std::make_shared<Kymoline::TKymolineFeed>(std::size_t(1) << 22);
    Kymoplot::TIntake intake(feed, &recorder, Kymoplot::TIntake::TClock::now());
    for (auto _ : state) {
        intake.Read(text);
        state.PauseTiming();
        feed->Drain([](int, double) {}, [](int, const QString &) {});
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["values_per_second"] =
        benchmark::Counter(double(state.iterations()) * 20000 * 16, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Parse)->Name("kymoplot/parse")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRecordFeed)->Name("kymoplot/parse+record+feed")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
