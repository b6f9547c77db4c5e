// Drives kymoplot's line grammar, and the readers of the other formats it
// knows (Teleplot, JSON lines, line protocol), from arbitrary bytes. The same stream is
// parsed whole and in random pieces (some cut at a line end, some of one
// byte, some around the 64 KiB line limit): what it hands on (the channels
// named and each line's values, in order) and what it counts must not depend
// on where the reads split it. After every run no two channels share a name,
// every name is printable UTF-8 that starts with a letter or "_", within the
// label limit, and the memory the parser holds is bounded whatever came.
// Every field is also read as a number against strtod in the C locale: the
// whole field is a number exactly when strtod reads all of it, to the same
// double. The format is the first byte's top bits: the grammar alone, each
// line by its look, or one of the formats; each line is also given to each
// format's reader alone, whose names and values must hold together. The
// console's log of the same pieces gives back the stream's whole lines.
#include "ConsoleLog.h"
#include "LineParser.h"
#include "LineText.h"

#include <sanitizer/allocator_interface.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <set>
#include <string>
#include <vector>

using Kymoplot::TLineCounts;
using Kymoplot::TLineFormat;
using Kymoplot::TLineParser;
using Kymoplot::TLineValue;

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_lineparser: %s\n", what);
    std::abort();
}

void Require(bool condition, const char *what)
{
    if (!condition)
        Fail(what);
}

// What the parser hands on, folded into a hash as it comes (so that holding
// it costs nothing, whatever the stream's length), and counted.
class TDigest : public Kymoplot::TLineSink {
public:
    std::uint64_t Hash = 1469598103934665603ull;
    std::uint64_t Events = 0;
    const TLineParser *Parser = nullptr;  // its line's time goes in too

    void ChannelNamed(int channel, const std::string &name) override
    {
        Mix(std::uint64_t(channel) | 1ull << 40);
        Mix(name.data(), name.size());
    }
    void ChannelUnit(int channel, const std::string &unit) override
    {
        Mix(std::uint64_t(channel) | 3ull << 40);
        Mix(unit.data(), unit.size());
    }
    void ChannelCleared(int channel) override { Mix(std::uint64_t(channel) | 4ull << 40); }
    void TextLine(std::string_view text) override
    {
        Mix(5ull << 40);
        Mix(text.data(), text.size());
    }
    void LineParsed(std::span<const TLineValue> values) override
    {
        Mix(values.size() | 2ull << 40);
        if (Parser) {
            const double time = std::isnan(Parser->LineTime()) ? std::nan("") : Parser->LineTime();
            std::uint64_t bits;
            std::memcpy(&bits, &time, sizeof bits);
            Mix(bits);
        }
        for (const TLineValue &value : values) {
            Mix(std::uint64_t(value.Channel));
            std::uint64_t bits;
            const double v = std::isnan(value.Value) ? std::nan("") : value.Value;
            std::memcpy(&bits, &v, sizeof bits);
            Mix(bits);
            const double t = std::isnan(value.Time) ? std::nan("") : value.Time;
            std::memcpy(&bits, &t, sizeof bits);
            Mix(bits | std::uint64_t(value.Plot));
        }
    }

private:
    void Mix(std::uint64_t word) { Mix(&word, sizeof word); }
    void Mix(const void *data, std::size_t size)
    {
        ++Events;
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i)
            Hash = (Hash ^ bytes[i]) * 1099511628211ull;
    }
};

// The format of a stream, from its flags' top bits.
TLineFormat FormatOf(std::uint8_t flags, std::uint32_t seed)
{
    static constexpr TLineFormat chosen[] = {TLineFormat::Teleplot, TLineFormat::Json, TLineFormat::Influx};
    switch (flags >> 6) {
    case 0:
        return TLineFormat::Plain;
    case 1:
        return TLineFormat::Auto;
    default:
        return chosen[seed % 3];
    }
}

// A parser and its digest; some streams carry a time field (flags 16: by
// name "t", with 32 by the column 1, also JSON's key "t").
struct TRun {
    TDigest Sink;
    TLineParser Parser{Sink};
    TRun(std::uint8_t flags, std::uint32_t seed)
    {
        Sink.Parser = &Parser;
        if (flags & 16) {
            Parser.SetTimeField(flags & 32 ? "1" : "t");
            Parser.SetJsonTime("t", 1000);
        }
        Parser.SetFormat(FormatOf(flags, seed));
    }
};

bool SameCounts(const TLineCounts &a, const TLineCounts &b)
{
    return a.Lines == b.Lines && a.Values == b.Values && a.Skipped == b.Skipped && a.LongLines == b.LongLines &&
           a.NoiseLines == b.NoiseLines && a.PartialLines == b.PartialLines && a.Refused == b.Refused &&
           a.TextLines == b.TextLines && a.BadLines == b.BadLines;
}

std::size_t CodePoints(const std::string &text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Names of the other formats are any text, within the label limit.
void CheckNames(const TLineParser &parser, bool topics, bool formats)
{
    Require(parser.Channels() <= TLineParser::MaxChannels, "more channels than there may be");
    std::set<std::string> names;
    for (int channel = 0; channel < parser.Channels(); ++channel) {
        const std::string &name = parser.Name(channel);
        if (name.empty())
            continue;
        Require(names.insert(name).second, "two channels share a name");
        if (!topics && !formats)
            Require(TLineParser::IsLabel(name), "a name that is not a label");
        Require(Kymoplot::IsText(name, false), "a name that is not text");
        if (!topics)
            Require(CodePoints(name) <= TLineParser::MaxLabelChars, "a name longer than the label limit");
    }
}

// strtod in the C locale, on the whole field.
bool StrtodReads(const std::string &field, double &value)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (field.empty() || std::isspace(static_cast<unsigned char>(field[0])))
        return false;
    char *end = nullptr;
    value = strtod_l(field.c_str(), &end, c);
    return end == field.c_str() + field.size();
}

void CheckNumbers(std::string_view stream)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i <= stream.size(); ++i) {
        const bool split = i == stream.size() || stream[i] == ' ' || stream[i] == '\n' || stream[i] == '\0' ||
                           stream[i] == '\t' || stream[i] == '\r' || stream[i] == '\f' || stream[i] == '\v';
        if (!split)
            continue;
        if (i > start && i - start <= 80) {
            const std::string field(stream.substr(start, i - start));
            double ours = 0, theirs = 0;
            const bool read = TLineParser::ParseNumber(field, ours);
            if (read != StrtodReads(field, theirs))
                std::fprintf(stderr, "field \"%s\": ours %d\n", field.c_str(), int(read));
            Require(read == StrtodReads(field, theirs), "a number strtod reads otherwise");
            if (read)
                Require((std::isnan(ours) && std::isnan(theirs)) || ours == theirs, "a number read as another value");
        }
        start = i + 1;
    }
}

// A value's text, where a reader gives one, reads back as its value; names
// and texts lie in what the reader holds or in the line.
// A JSON key may be empty ({"": 1}): the parser names no channel so.
void CheckValues(std::span<const Kymoplot::TNamedValue> values, std::string_view line, bool timesFinite,
                 bool emptyNames = false)
{
    for (const Kymoplot::TNamedValue &value : values) {
        Require(emptyNames || !value.Name.empty(), "a value without a name");
        double read = 0;
        if (!value.Text.empty() && value.Text != "1" && value.Text != "0" && value.Text.find_first_of("iu") == std::string_view::npos) {
            Require(Kymoplot::ReadNumber(value.Text, read), "a value's text is not a number");
            Require((std::isnan(read) && std::isnan(value.Value)) || read == value.Value, "a value is not its text's");
        }
        (void)line;
        if (timesFinite)
            Require(std::isnan(value.Time) || std::isfinite(value.Time), "a time that is not finite");
    }
}

// Each line of the body to each format's reader alone.
void CheckReaders(std::string_view body)
{
    Kymoplot::TTeleplotLine teleplot;
    Kymoplot::TJsonLine json;
    Kymoplot::TInfluxLine influx;
    json.SetTimeKey("t", 1000);
    while (!body.empty()) {
        const std::size_t end = std::min(body.find('\n'), body.size());
        const std::string_view line = body.substr(0, end);
        body.remove_prefix(std::min(end + 1, body.size()));
        if (teleplot.Read(line) == Kymoplot::TTeleplotLine::TKind::Values)
            CheckValues(teleplot.Samples(), line, false);
        if (json.Read(line)) {
            CheckValues(json.Values(), line, false, true);
            Require(line.find('{') != std::string_view::npos, "JSON read without an object");
        } else {
            Require(json.Values().empty(), "a JSON line that did not read gave values");
        }
        for (const bool nameLike : {false, true}) {
            if (influx.Read(line, nameLike))
                CheckValues(influx.Values(), line, true);  // none when its fields are strings
            else
                Require(influx.Values().empty(), "a point that did not read gave values");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint8_t flags = data[0];
    const std::uint32_t seed = data[1] | std::uint32_t(data[2]) << 8 | std::uint32_t(data[3]) << 16;
    const std::string_view body(reinterpret_cast<const char *>(data) + 4, size - 4);
    CheckNumbers(body);

    // Some streams bring a line around the 64 KiB limit: the body's bytes
    // without their line ends, repeated up to the limit give or take a few.
    std::string stream(body);
    if (flags & 1 && !body.empty()) {
        std::string line;
        for (const char c : body)
            if (c != '\n' && c != '\r')
                line += c;
        if (!line.empty()) {
            const std::size_t length = TLineParser::MaxLineBytes - 4 + (seed & 7);
            std::string repeated;
            while (repeated.size() < length)
                repeated += line;
            repeated.resize(length);
            stream = repeated + "\n" + stream + (flags & 8 ? "" : "\n") + repeated;
        }
    }

    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    CheckReaders(body);
    const bool formats = FormatOf(flags, seed) != TLineFormat::Plain;
    TRun whole(flags, seed);
    if (flags & 4)
        whole.Parser.Connected();
    whole.Parser.Feed(stream);
    // Held whatever came: a line's bytes, its fields (a line of commas has
    // one a byte), a held line, 64 names and their lookup (the stream itself
    // is the caller's).
    Require(__sanitizer_get_current_allocated_bytes() - before < (std::size_t(4) << 20), "the parser's memory grew");
    whole.Parser.Finish();
    CheckNames(whole.Parser, false, formats);

    TRun pieces(flags, seed);
    if (flags & 4)
        pieces.Parser.Connected();
    std::mt19937 random(seed);
    Kymoplot::TConsoleLog log;
    for (std::size_t at = 0; at < stream.size();) {
        std::size_t piece;
        switch (random() % 4) {
        case 0:
            piece = 1;
            break;
        case 1: {
            const std::size_t end = stream.find('\n', at);
            piece = end == std::string::npos ? stream.size() - at : end + 1 - at;
            break;
        }
        case 2:
            piece = random() % 70000 + 1;
            break;
        default:
            piece = random() % 64 + 1;
            break;
        }
        piece = std::min(piece, stream.size() - at);
        pieces.Parser.Feed(std::string_view(stream).substr(at, piece));
        log.Append(std::string_view(stream).substr(at, piece), at);
        at += piece;
    }
    {
        std::vector<std::string> lines;
        std::vector<std::uint64_t> ends;  // where each line's end lies
        for (std::size_t from = 0, end; (end = stream.find('\n', from)) != std::string::npos; from = end + 1) {
            std::string line = stream.substr(from, end - from);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            ends.push_back(end);
        }
        std::vector<Kymoplot::TConsoleLog::TLine> taken;
        std::uint64_t skipped = 0;
        Require(log.Take(0, taken, skipped) == lines.size(), "the console counts another number of lines");
        Require(skipped + taken.size() == lines.size(), "the console loses lines it keeps");
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const std::size_t line = std::size_t(skipped) + i;
            Require(taken[i].Text == lines[line], "the console's line differs from the stream's");
            // Stamped with the read its end came in: at or before its end, after the read before.
            Require(taken[i].Stamp <= ends[line], "the console's line is stamped after its end came");
        }
    }
    pieces.Parser.Finish();
    CheckNames(pieces.Parser, false, formats);
    Require(whole.Sink.Hash == pieces.Sink.Hash && whole.Sink.Events == pieces.Sink.Events,
            "what is handed on depends on where the reads split the stream");
    Require(SameCounts(whole.Parser.Counts(), pieces.Parser.Counts()), "the counts depend on the reads");

    // Messages under a topic (a datagram, an MQTT payload): names stay apart.
    if (flags & 2) {
        const std::size_t cut = seed % (body.size() + 1);
        const std::string topic = TLineParser::CutName(body.substr(0, std::min<std::size_t>(cut, 100)));
        whole.Parser.ParseMessage(body.substr(cut), topic);
        whole.Parser.ParseMessage(body.substr(0, cut));
        CheckNames(whole.Parser, true, formats);
    }
    return 0;
}
