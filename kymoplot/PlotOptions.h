#pragma once

#include "LaneRule.h"
#include "LineFormat.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kymoplot {

// Where the numbers come from, as the command line names it.
struct TSourceAddress {
    enum class TKind { Stdin, Path, Tcp, Udp, Mqtt };
    TKind Kind = TKind::Stdin;
    std::string Text = "-";  // as given
    std::string Path;        // Path
    std::string Host;        // Tcp, Mqtt; Udp: the address to listen on (empty: any)
    int Port = 0;
    std::string Topic;       // Mqtt: the topic filter
    // What a channel's name gets after an '@' where two sources use it: a
    // path's file name ("ttyUSB0"), "host:port", an MQTT topic without its
    // wildcards, "stdin".
    std::string ShortName() const;
};

struct TPlotOptions {
    // What lies across the width: the values' times (the chart's clock when
    // their line came), or the values in the order they came.
    enum class TXAxis { Time, Samples };
    TSourceAddress Source;  // the first of Sources
    // Every source, in the order given (each read on its own thread); one,
    // standard input, when none is given.
    std::vector<TSourceAddress> Sources{TSourceAddress()};
    std::optional<double> Min, Max;  // both or neither: a fixed range, clipped; otherwise the range fits
    // Lanes stacked top to bottom, each a chart with its own scale (empty:
    // one lane of every channel, on Min and Max).
    std::vector<TLaneRule> Lanes;
    TXAxis XAxis = TXAxis::Time;
    double TimeSpan = 10;         // seconds across the width, on the clock
    int Span = 500;               // samples across the width, in Samples mode
    std::string TimeField;        // the field that holds each line's time; empty: the time it came
    double TimeUnitsPerSecond = 1;  // of the time field: 1000 for milliseconds
    TLineFormat Format = TLineFormat::Auto;  // how lines are read
    std::string JsonTime;         // the key of a JSON line's time; empty: none
    int History = 100000;         // samples kept per channel
    std::string Record;           // CSV of every value received; empty: none
    std::string Replay;           // a record to play in place of the source; empty: none
    double Speed = 1;             // of the replay: 0 loads it all at once
    std::string Title;            // empty: "kymoplot - SOURCE"
    std::string SendEnd = "\n";   // what ends a line the console sends (--send-end lf, crlf, cr or none)
    std::optional<TSourceAddress> SendTo;  // UDP: where the console sends; none: the last sender
    std::string SendTopic;        // MQTT: the topic the console publishes to; empty: it cannot send
    int Baud = 115200;
    bool ExitAtEnd = false;
    bool NoRestore = false;       // starts without the setup kept for the source
    bool Help = false;
    bool Version = false;
};

// The options of args (the program's name left out), or why they are wrong.
struct TOptionsResult {
    TPlotOptions Options;
    std::string Error;  // empty when they are right
};
TOptionsResult ParseOptions(std::span<const std::string_view> args);
// Sources read at once, at most.
inline constexpr std::size_t MaxSources = 8;
// A source as the command line gives it, or why it is not one.
std::optional<TSourceAddress> ParseSource(std::string_view text, std::string &error);

// A duration as --span writes it ("10s", "500ms", "250us", "2min", "1h"; a
// bare number is seconds), in seconds; nullopt when it is not one.
std::optional<double> ParseDuration(std::string_view text);

// What --help prints (the man page says the same).
std::string_view HelpText();

}  // namespace Kymoplot
