/*
 * Turns the command line into a set of options or an error message, and holds the usage text.
 * ParseOptions walks the arguments once, handing those without a leading "--" to ParseSource and
 * reading option values with small parsers that must use up the whole text. Checks that involve
 * several options wait until the walk is over, so options may come in almost any order; the
 * exception is a lane's range, which belongs to the --lane before it. An error ends the walk and
 * holds back the later checks. Nothing here opens a source or a file.
 */
#include "PlotOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace Kymoplot {

namespace {

constexpr int MaxSamples = 1000000;  // the chart's longest history and widest span
constexpr std::size_t MaxLanes = 8;  // each a chart and a feed of its own

// Reads the whole of text as a decimal integer from lowest to highest, both included. On false,
// value keeps what it had, so a default set by the caller survives. The bounds must fit an int,
// since the result is narrowed to one.
bool ParseInt(std::string_view text, long long lowest, long long highest, int &value)
{
    long long read = 0;
    const char *begin = text.data(), *end = begin + text.size();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over: "+5" reads
    // as 5. A lone "+" leaves nothing to read and is refused below.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, read);
    // Comparing ptr with end refuses trailing characters: for "12ms" from_chars succeeds with 12
    // but stops at the m. A number too large for long long comes back as an error in ec, not as a
    // wrapped value.
    if (begin == end || ec != std::errc() || ptr != end || read < lowest || read > highest)
        return false;
    value = int(read);
    return true;
}

// The whole of text as a finite real number.
bool ParseReal(std::string_view text, double &value)
{
    const char *end = text.data() + text.size();
    // This can write value even when the function then returns false ("3x" leaves 3 in it), so a
    // caller must not rely on the old value after a failure.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan"; the isfinite test keeps them out, as a range or
    // speed built on them could not be compared sensibly.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

constexpr double LeastSpan = 1e-3, MostSpan = 864000;  // the chart's time spans: 1 ms to 10 days

// "HOST:PORT" or "[IPV6]:PORT"; HOST may be empty when allowed.
bool ParseHostPort(std::string_view text, bool hostRequired, bool portRequired, TSourceAddress &address,
                   std::string &error)
{
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        // Brackets keep the colons of an IPv6 address apart from the one before the port:
        // "[::1]:80" has its ']' at index 4, which gives the host "::1" and leaves ":80" as the
        // rest.
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            error = "an IPv6 address lacks its ']'";
            return false;
        }
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                error = "':PORT' must follow ']'";
                return false;
            }
            port = rest.substr(1);
        } else if (portRequired) {
            error = "no port";
            return false;
        }
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // The last colon splits, so "localhost:80" gives "localhost" and "80". A bare "::1" would
        // be cut into ":" and "1", which is why an IPv6 address without a port needs its brackets.
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    } else if (portRequired) {
        error = "no port (HOST:PORT)";
        return false;
    }
    if (hostRequired && host.empty()) {
        error = "no host";
        return false;
    }
    // An empty port is passed over when none is required, leaving address.Port as the caller set
    // it: "broker" and "broker:" both keep a preset default. When one is required, the empty text
    // goes to ParseInt and fails there.
    if (!port.empty() || portRequired) {
        if (!ParseInt(port, 1, 65535, address.Port)) {
            error = "the port must be a number from 1 to 65535";
            return false;
        }
    }
    // Host is written only after all the checks, so a failed call leaves it as it was.
    address.Host = std::string(host);
    return true;
}

}  // namespace

// Chooses the kind of source by its prefix, then lets ParseHostPort take the network addresses
// apart. On failure the result is nullopt and error names the source; on success error is left
// untouched, which ParseOptions relies on when it tests error afterwards.
std::optional<TSourceAddress> ParseSource(std::string_view text, std::string &error)
{
    TSourceAddress address;
    // Kept whole, before the scheme is stripped from text below: messages quote it and
    // ParseOptions finds duplicates by it.
    address.Text = std::string(text);
    // Tests for a prefix and, when it is there, removes it from text, so the branch that follows
    // sees only what comes after the scheme. A failed test changes nothing, and the next one can
    // be tried.
    const auto scheme = [&](std::string_view prefix) {
        if (text.substr(0, prefix.size()) != prefix)
            return false;
        text.remove_prefix(prefix.size());
        return true;
    };
    bool right = true;
    if (text == "-") {
        address.Kind = TSourceAddress::TKind::Stdin;
    } else if (scheme("tcp://")) {
        address.Kind = TSourceAddress::TKind::Tcp;
        right = ParseHostPort(text, true, true, address, error);
    } else if (scheme("udp://")) {
        address.Kind = TSourceAddress::TKind::Udp;
        right = ParseHostPort(text, false, true, address, error);
    } else if (scheme("mqtt://")) {
        address.Kind = TSourceAddress::TKind::Mqtt;
        // The first slash ends the broker's part and later ones belong to the topic:
        // "broker/sensors/+/temp" gives "broker" and "sensors/+/temp".
        const std::size_t slash = text.find('/');
        if (slash == std::string_view::npos || slash + 1 == text.size()) {
            error = "no topic (mqtt://HOST[:PORT]/TOPIC)";
            right = false;
        } else {
            address.Topic = std::string(text.substr(slash + 1));
            // Must be set before ParseHostPort, which overwrites it only when the address names a
            // port.
            address.Port = 1883;
            right = ParseHostPort(text.substr(0, slash), true, false, address, error);
        }
    } else if (text.find("://") != std::string_view::npos) {
        error = "unknown kind of source (tcp://, udp:// and mqtt:// are known)";
        right = false;
    } else if (text.empty()) {
        error = "an empty path";
        right = false;
    } else {
        address.Kind = TSourceAddress::TKind::Path;
        address.Path = std::string(text);
    }
    if (!right) {
        error = "source '" + address.Text + "': " + error;
        return std::nullopt;
    }
    return address;
}

// Makes the label of a source from its parsed fields: the last part of a path, host and port, or
// the fixed levels of a topic. Two sources can get the same label, for instance /a/log and /b/log,
// so it does not identify one.
std::string TSourceAddress::ShortName() const
{
    switch (Kind) {
    case TKind::Stdin: return "stdin";
    case TKind::Path: {
        std::string_view path = Path;
        // Trailing slashes go first, or "/dev/ttyUSB0/" would yield an empty name. The size test
        // keeps one character, so "/" stays itself here and in the return below.
        while (path.size() > 1 && path.back() == '/')
            path.remove_suffix(1);
        const std::size_t slash = path.rfind('/');
        return std::string(slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
    }
    case TKind::Tcp:
    case TKind::Udp: return (Host.empty() ? std::string("udp") : Host) + ':' + std::to_string(Port);
    case TKind::Mqtt: break;
    }
    // "sensors/+/temp" and "sensors/#" say "sensors/temp" and "sensors".
    std::string topic;
    std::string_view rest = Topic;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view level = rest.substr(0, slash);
        // Wildcards and empty levels are skipped, and a slash is put only between levels that were
        // kept, so the result neither starts with a slash nor doubles one.
        if (!level.empty() && level != "+" && level != "#")
            topic.append(topic.empty() ? "" : "/").append(level);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // A filter of wildcards alone, such as "#", leaves no level to show, so the broker's host is
    // used.
    return topic.empty() ? Host : topic;
}

// Returns a duration in seconds, from a number followed directly by its unit: "500ms" gives 500 *
// 1e-3 = 0.5 and "2min" gives 120. Negative and zero durations pass here; the caller checks the
// range.
std::optional<double> ParseDuration(std::string_view text)
{
    double number = 0;
    const char *begin = text.data(), *end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, number);
    if (begin == end || ec != std::errc() || !std::isfinite(number))
        return std::nullopt;
    static constexpr std::pair<std::string_view, double> units[] = {
        {"", 1}, {"s", 1}, {"ms", 1e-3}, {"us", 1e-6}, {"min", 60}, {"h", 3600}};
    // What from_chars left unread must be exactly a unit, so "10 s" fails on its space. An empty
    // rest matches the first entry and counts as seconds.
    const std::string_view unit(ptr, std::size_t(end - ptr));
    for (const auto &[name, seconds] : units)
        if (unit == name)
            return number * seconds;
    return std::nullopt;
}

// Returns the options together with the error, which is empty on success. After an error the
// options hold whatever had been read by then, so the caller must look at Error first. --help does
// not end the walk: a wrong option after it is still reported.
TOptionsResult ParseOptions(std::span<const std::string_view> args)
{
    TOptionsResult result;
    TPlotOptions &options = result.Options;
    std::string &error = result.Error;
    bool sourceGiven = false;
    bool speedGiven = false;
    std::optional<std::string_view> span;  // read once the axis is known
    for (std::size_t i = 0; i < args.size() && error.empty(); ++i) {
        std::string_view arg = args[i];
        // Only "--" marks an option, so "-" reaches ParseSource as standard input and a word like
        // "-x" is taken as a path.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            const auto address = ParseSource(arg, error);
            if (!address)
                break;
            // The first source given replaces the sources the options start with; later ones are
            // added to it.
            if (!sourceGiven)
                options.Sources.clear();
            sourceGiven = true;
            // One source read twice would only split its lines between two readers.
            for (const TSourceAddress &given : options.Sources)
                if (given.Text == address->Text)
                    error = "the source '" + address->Text + "' is given twice";
            // The error test comes first so that a duplicate keeps its own message. With an error
            // set the source is still added, but the loop then ends.
            if (error.empty() && options.Sources.size() == MaxSources)
                error = "at most " + std::to_string(MaxSources) + " sources";
            options.Sources.push_back(*address);
            options.Source = options.Sources.front();
            continue;
        }
        // "--name value" or "--name=value".
        std::string_view name = arg, value;
        bool inlineValue = false;
        // The first '=' splits, so "--title=a=b" gives the name "--title" and the value "a=b".
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        const auto flag = [&](bool &field) {
            if (inlineValue)
                error = std::string(name) + " takes no value";
            field = true;
        };
        // Makes value ready, from the same argument or by moving i on to the next one. It must be
        // called once per option, as a second call would swallow another argument. The next
        // argument is taken whatever it looks like, which lets "--min -0.5" work.
        const auto next = [&]() -> bool {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        const auto number = [&](long long lowest, long long highest, int &field) {
            if (next() && !ParseInt(value, lowest, highest, field))
                error = std::string(name) + " takes a whole number from " + std::to_string(lowest) + " to " +
                        std::to_string(highest) + ", not '" + std::string(value) + "'";
        };
        if (name == "--help") {
            flag(options.Help);
        } else if (name == "--version") {
            flag(options.Version);
        } else if (name == "--exit-at-end") {
            flag(options.ExitAtEnd);
        } else if (name == "--no-restore") {
            flag(options.NoRestore);
        } else if (name == "--min" || name == "--max") {
            double limit = 0;
            if (next() && !ParseReal(value, limit))
                error = std::string(name) + " takes a number (such as -0.5 or 3.3), not '" + std::string(value) + "'";
            (name == "--min" ? options.Min : options.Max) = limit;
        } else if (name == "--lane") {
            // The lane is added before its value is read, so its members are parsed in place and a
            // following --lane-min or --lane-max finds it at the back of the list.
            options.Lanes.emplace_back();
            if (next() && !TLaneRule::ParseMembers(value, options.Lanes.back().Members))
                error = "--lane takes channels separated by commas (names, positions from 1, or topic/# patterns), not '" +
                        std::string(value) + "'";
        } else if (name == "--lane-min" || name == "--lane-max") {
            double limit = 0;
            if (next() && !ParseReal(value, limit))
                error = std::string(name) + " takes a number (such as -0.5 or 3.3), not '" + std::string(value) + "'";
            else if (options.Lanes.empty())
                error = std::string(name) + " sets the range of the --lane before it";
            else
                (name == "--lane-min" ? options.Lanes.back().Min : options.Lanes.back().Max) = limit;
        } else if (name == "--span") {
            // Only kept here: "500" means samples or seconds depending on --x, which may come
            // later. The view stays valid after the loop because it points into the caller's
            // arguments.
            if (next())
                span = value;
        } else if (name == "--time") {
            if (next() && value.empty())
                error = "--time needs a field (a name, or a number from 1)";
            options.TimeField = std::string(value);
        } else if (name == "--time-unit") {
            // These are units per second, the inverse of the seconds per unit in ParseDuration: a
            // field in ms counts 1000 to the second.
            static constexpr std::pair<std::string_view, double> units[] = {
                {"s", 1}, {"ms", 1e3}, {"us", 1e6}, {"ns", 1e9}};
            if (next()) {
                const auto unit = std::find_if(std::begin(units), std::end(units), [&](const auto &u) { return u.first == value; });
                if (unit == std::end(units))
                    error = "--time-unit takes s, ms, us or ns, not '" + std::string(value) + "'";
                else
                    options.TimeUnitsPerSecond = unit->second;
            }
        } else if (name == "--format") {
            if (next()) {
                if (const std::optional<TLineFormat> format = LineFormatNamed(value))
                    options.Format = *format;
                else
                    error = "--format takes auto, plain, teleplot, json or influx, not '" + std::string(value) + "'";
            }
        } else if (name == "--json-time") {
            if (next() && value.empty())
                error = "--json-time needs a key (such as t, or meta/time)";
            options.JsonTime = std::string(value);
        } else if (name == "--x") {
            if (next() && value != "time" && value != "samples")
                error = "--x takes time or samples, not '" + std::string(value) + "'";
            options.XAxis = value == "samples" ? TPlotOptions::TXAxis::Samples : TPlotOptions::TXAxis::Time;
        } else if (name == "--history") {
            number(1, MaxSamples, options.History);
        } else if (name == "--baud") {
            number(1, 4000000, options.Baud);
        } else if (name == "--record") {
            if (next() && value.empty())
                error = "--record needs a file name";
            options.Record = std::string(value);
        } else if (name == "--replay") {
            if (next() && value.empty())
                error = "--replay needs a file name";
            options.Replay = std::string(value);
        } else if (name == "--speed") {
            if (next() && !(ParseReal(value, options.Speed) && options.Speed >= 0))
                error = "--speed takes a number from 0 (load all at once), not '" + std::string(value) + "'";
            // Noted apart from the value, since a speed equal to the default could not be told
            // from one that was not given.
            speedGiven = true;
        } else if (name == "--send-end") {
            static constexpr std::pair<std::string_view, std::string_view> ends[] = {
                {"lf", "\n"}, {"crlf", "\r\n"}, {"cr", "\r"}, {"none", ""}};
            if (next()) {
                const auto end = std::find_if(std::begin(ends), std::end(ends), [&](const auto &e) { return e.first == value; });
                if (end == std::end(ends))
                    error = "--send-end takes lf, crlf, cr or none, not '" + std::string(value) + "'";
                else
                    options.SendEnd = std::string(end->second);
            }
        } else if (name == "--send-to") {
            if (next()) {
                // There is no scheme to read here, so the address is filled in by hand, with its
                // kind set to UDP. The message of ParseHostPort goes to a string of its own, to be
                // put after the option's name.
                TSourceAddress to;
                std::string why;
                if (!ParseHostPort(value, true, true, to, why))
                    error = "--send-to takes HOST:PORT: " + why;
                to.Text = std::string(value);
                to.Kind = TSourceAddress::TKind::Udp;
                options.SendTo = to;
            }
        } else if (name == "--send-topic") {
            // In MQTT, + and # are wildcards of subscriptions and may not stand in a topic that is
            // published to.
            if (next() && (value.empty() || value.find_first_of("+#") != std::string_view::npos))
                error = "--send-topic takes a topic without wildcards, not '" + std::string(value) + "'";
            options.SendTopic = std::string(value);
        } else if (name == "--title") {
            if (next())
                options.Title = std::string(value);
        } else if (name == "--") {
            error = "'--' is not an option";
        } else {
            error = "unknown option '" + std::string(name) + "'";
        }
    }
    // The checks from here on see all the options at once. Each tests error first, so the message
    // shown is that of the first check to fail.
    if (error.empty() && span && options.XAxis == TPlotOptions::TXAxis::Samples &&
        !ParseInt(*span, 1, MaxSamples, options.Span))
        error = "--span takes a whole number of samples from 1 to " + std::to_string(MaxSamples) + ", not '" +
                std::string(*span) + "'";
    if (error.empty() && span && options.XAxis == TPlotOptions::TXAxis::Time) {
        const std::optional<double> seconds = ParseDuration(*span);
        // Both ends are allowed. "2min" gives 120 and passes, "0" and "-1s" fall below the least
        // span, and a product that overflows to infinity is above the most.
        if (seconds && *seconds >= LeastSpan && *seconds <= MostSpan)
            options.TimeSpan = *seconds;
        else
            error = "--span takes a duration from 1ms to 10 days (10s, 500ms, 2min), not '" + std::string(*span) + "'";
    }
    if (error.empty() && speedGiven && options.Replay.empty())
        error = "--speed goes with --replay";
    // This asks whether a source was given, not whether the list holds one, since the list may
    // hold a default.
    if (error.empty() && !options.Replay.empty() && sourceGiven)
        error = "--replay plays a record in place of a source, not with '" + options.Source.Text + "'";
    if (error.empty() && !options.Replay.empty() && !options.TimeField.empty())
        error = "--time does not go with --replay: a record holds its times";
    if (error.empty() && !options.Replay.empty() && !options.JsonTime.empty())
        error = "--json-time does not go with --replay: a record holds its times";
    if (error.empty() && options.Min.has_value() != options.Max.has_value())
        error = "--min and --max go together";
    // Max can be read without a test of its own: the check above has made sure that both limits
    // are set or neither. Equal limits are refused too, as they would leave a range of no height.
    if (error.empty() && options.Min && *options.Min >= *options.Max)
        error = "--min must be less than --max";
    // Lanes are counted from 1 in the messages, in the order of their --lane options, and the
    // first faulty one ends the loop.
    for (std::size_t lane = 0; lane < options.Lanes.size() && error.empty(); ++lane) {
        const TLaneRule &rule = options.Lanes[lane];
        const std::string which = "lane " + std::to_string(lane + 1);
        if (rule.Min.has_value() != rule.Max.has_value())
            error = "--lane-min and --lane-max go together (" + which + ")";
        else if (rule.Min && *rule.Min >= *rule.Max)
            error = "--lane-min must be less than --lane-max (" + which + ")";
    }
    // One source of the right kind among several is enough for the console's sending options to be
    // accepted.
    const auto some = [&options](TSourceAddress::TKind kind) {
        return std::any_of(options.Sources.begin(), options.Sources.end(),
                           [kind](const TSourceAddress &address) { return address.Kind == kind; });
    };
    if (error.empty() && options.SendTo && !some(TSourceAddress::TKind::Udp))
        error = "--send-to goes with a udp:// source";
    if (error.empty() && !options.SendTopic.empty() && !some(TSourceAddress::TKind::Mqtt))
        error = "--send-topic goes with an mqtt:// source";
    if (error.empty() && options.Lanes.size() > MaxLanes)
        error = "at most " + std::to_string(MaxLanes) + " lanes";
    return result;
}

// The view refers to a string literal, so it stays valid for the whole run and nobody has to free
// it. The limits and defaults in the text are written out by hand: a change to MaxLanes,
// MaxSamples, the span limits or the MQTT port above must be repeated here.
std::string_view HelpText()
{
    // The text starts right after the opening parenthesis, so that no empty line is printed first.
    // In this raw literal a closing parenthesis directly followed by a double quote would end the
    // text early, so the help must not contain that pair.
    return R"(Usage: kymoplot [SOURCE...] [OPTIONS]
Plots the numbers of a text stream live, a trace per channel. Several
sources (up to 8) are read at once, each on its own, their values to the
chart value by value; a channel name two of them use gets the source's short
name after it (temp@ttyUSB0).

Sources:
  - (or none)                 standard input
  PATH                        a file, read from its start and followed as it
                              grows (read again from its start when truncated
                              or written anew; a replaced one is read to its
                              end first); a FIFO; a serial port (a terminal
                              device such as /dev/ttyUSB0)
  tcp://HOST:PORT             connects; reconnects once a second after a loss
  udp://[HOST]:PORT           listens; each datagram holds whole lines
  mqtt://HOST[:PORT]/FILTER   subscribes to an MQTT broker (port 1883 by
                              default; the filter may hold + and #); a value
                              without a label is named by its message's topic

Lines end at LF, CR LF or CR. Fields are separated by runs of spaces and
tabs, or by a comma or semicolon: numbers ("1 2 3"), labelled values
("a:1,b:2", "a: 1", "x=1;y=2") and words. A value without a label goes to the
channel of its column; a word or an empty field keeps its column. A line of
labels names the channels, as a header, once the next line of values shows it
one. Lines that are not text (line noise) are dropped and counted. "#" starts
a comment. Up to 64 channels.

Other formats are known line by line (see --format):
  Teleplot     >temp:23.5  >temp:1500:23.5 (at 1.5 s of the device's clock)
               >temp:1000:1;2000:2  >temp:23.5§°C (the unit in the legend)
               >temp:23.5|np (recorded, not drawn)  >temp:23.5|clr (the trace
               starts anew); once a stream has sent such lines, its lines
               without ">" are text, shown in the status bar
  JSON lines   {"t": 1.5, "imu": {"ax": 0.1, "ay": [1, 2]}}: channels imu/ax,
               imu/ay[0], imu/ay[1]; true and false are 1 and 0; strings
               are passed over; an MQTT message or datagram may hold one
               object over several lines
  line protocol  weather,loc=lab temp=21.5,hum=40i 1700000000000000000:
               channels weather,loc=lab/temp and weather,loc=lab/hum, at the
               time in nanoseconds
A line of these formats that does not read whole is dropped and counted. In
an MQTT message their names come after the topic (sensors/imu/ax). Times a
format gives (a Teleplot sample's, a JSON line's --json-time key, a point's)
put the values on the device's clock.

Options:
  --min N --max N   a fixed range (real numbers: --min -0.5 --max 3.3);
                    values beyond it are drawn on its edge
                    (without them the range fits the values in view)
  --lane CHANNELS   a lane of its own for these channels, separated by commas:
                    names, positions from 1, or patterns (sensors/+/temp,
                    power/#); lanes stack in the order given, share the
                    X axis and each has its own scale. Channels no --lane
                    names go to the last lane. Up to 8 lanes
  --lane-min N --lane-max N
                    a fixed range for the --lane before them
  --x time|samples  what lies across the width: the values' times (default;
                    each value at the time its line came) or the values in
                    the order they came
  --time FIELD      each line's time is in FIELD (a label, a header's name or
                    a column number from 1), not the time the line came; the
                    field takes no channel. A time that goes back (a device
                    reset) is moved on and counted; a line without it takes
                    the time it came
  --time-unit UNIT  the time field's unit: s (default), ms, us or ns; also
                    that of --json-time
  --format FORMAT   auto (default: each line by its look), plain (the fields
                    above only), teleplot, json or influx
  --json-time KEY   a JSON line's time is at KEY (joined as its channels are:
                    t, meta/time), which takes no channel
  --span SPAN       the width: a duration on the clock (default 10s; also
                    500ms, 250us, 2min, 1h; a bare number is seconds), or a
                    number of samples with --x samples (default 500)
  --history N       samples kept per channel (default 100000, at most 1000000)
  --record FILE     appends every value received to FILE as CSV rows
                    time,channel,value (seconds since the start); with
                    several sources time,source,channel,value
  --replay FILE     plays a record written by --record in its own time, in
                    place of a source
  --speed N         plays it N times as fast (default 1); 0 loads it all at
                    once and stands paused at its end, to be browsed
  --send-end END    what ends a line the console sends: lf (default), crlf,
                    cr or none
  --send-to HOST:PORT
                    where the console sends to a udp:// source (default:
                    the sender of the last datagram)
  --send-topic TOPIC
                    the topic the console publishes to an mqtt:// source
                    (without it the console only shows)
  --title TEXT      the window's title
  --baud N          a serial port's speed (default 115200, 8N1)
  --exit-at-end     quits once the source has ended and all is recorded (a
                    file is then read to its end, not followed; a record
                    replayed at its end)
  --no-restore      starts clean: without the window's size, lanes, legend
                    columns and console kept from the last run with the
                    same source (what this run ends with is kept)
  --help            shows this text
  --version         shows the version

Keys: Space pauses and resumes (recording goes on; the status bar says where
the picture stands, the legend shows its values there); Left, Right, Page Up,
Page Down, Home and End scroll back (a tenth of the width, a width, to the
oldest, to live); on the clock + and - (or Ctrl+wheel) zoom; a click in a lane
sets cursor A, Shift+click cursor B (Escape clears them); Ctrl+T shows the
console (the last 10,000 lines as they came; Ctrl+F searches them; its input
line sends to the source, Up and Down recall what was sent); Ctrl+S saves what
the window shows (chart, axes, legend, a caption of the source and the time)
as SOURCE-DATE.png; Ctrl+E saves the values; Ctrl+Q quits.

Exit status: 0 when it ends normally, 1 when the record could not be written
or the memory could not hold what is asked, 2 for a wrong option or source,
a file to replay that is not a record, or with --exit-at-end a source that
could not be read.
)";
}

}  // namespace Kymoplot
