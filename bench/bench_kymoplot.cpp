// kymoplot's line grammar on one core: 16 labelled channels a line, parsed
// alone, and parsed and recorded (to /dev/null), in bytes a second; and the
// same values in each other format it knows (Teleplot's one value a line,
// JSON lines, line protocol), each line by its look as kymoplot reads it.
#include "Intake.h"
#include "LineParser.h"
#include "Recorder.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

constexpr int Lines = 20000, Channels = 16;

enum TFormat { Plain, Teleplot, Json, Influx };

// The bench stream: Lines lines of Channels values ("ch3:42.125"), or the
// same values written in another format.
std::string Stream(TFormat format = Plain)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0, 100);
    std::string text;
    char field[64];
    for (int line = 0; line < Lines; ++line) {
        if (format == Json)
            text += '{';
        else if (format == Influx)
            text += "bench,rig=a ";
        for (int c = 0; c < Channels; ++c) {
            const double v = value(random) + 10 * c;
            switch (format) {
            case Plain:
                std::snprintf(field, sizeof field, "%sch%d:%.3f", c ? " " : "", c, v);
                break;
            case Teleplot:
                std::snprintf(field, sizeof field, ">ch%d:%.3f\n", c, v);
                break;
            case Json:
                std::snprintf(field, sizeof field, "%s\"ch%d\": %.3f", c ? ", " : "", c, v);
                break;
            case Influx:
                std::snprintf(field, sizeof field, "%sch%d=%.3f", c ? "," : "", c, v);
                break;
            }
            text += field;
        }
        if (format == Json)
            text += '}';
        else if (format == Influx)
            text += ' ' + std::to_string(1700000000000000000 + std::int64_t(line) * 1000000);
        if (format != Teleplot)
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
    const std::string text = Stream(TFormat(state.range(0)));
    TNoSink sink;
    Kymoplot::TLineParser parser(sink);
    for (auto _ : state)
        parser.Feed(text);
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
    state.counters["values_per_second"] =
        benchmark::Counter(double(state.iterations()) * Lines * Channels, benchmark::Counter::kIsRate);
}

// Parsed, recorded and pushed into a feed that another thread would empty
// (here emptied in place, which costs the reader nothing).
void ParseRecordFeed(benchmark::State &state)
{
    const std::string text = Stream(TFormat(state.range(0)));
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
        benchmark::Counter(double(state.iterations()) * Lines * Channels, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Parse)->Arg(Plain)->Name("kymoplot/parse")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRecordFeed)->Arg(Plain)->Name("kymoplot/parse+record+feed")->Unit(benchmark::kMillisecond);
BENCHMARK(Parse)->Arg(Teleplot)->Name("kymoplot/parse-teleplot")->Unit(benchmark::kMillisecond);
BENCHMARK(Parse)->Arg(Json)->Name("kymoplot/parse-json")->Unit(benchmark::kMillisecond);
BENCHMARK(Parse)->Arg(Influx)->Name("kymoplot/parse-influx")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
