#pragma once

#include "InfluxLine.h"
#include "JsonLine.h"
#include "LineFormat.h"
#include "TeleplotLine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kymoplot {

// A value of a line and the channel it belongs to.
struct TLineValue {
    int Channel = 0;
    double Value = 0;
    // The value's text in the line when it is already the shortest text
    // that reads back as Value (as Kymoline::FormatValue writes it), so
    // that a writer may copy it; empty otherwise. Valid during LineParsed.
    std::string_view Text = {};
    // The value's own time in seconds, where its line gives each value one
    // (Teleplot's samples); NaN: the line's.
    double Time = std::nan("");
    bool Plot = true;  // false: recorded, and shown in the legend, but not drawn
};

// Where the parser's results go, in the order the lines came.
class TLineSink {
public:
    virtual ~TLineSink() = default;
    // Channel (0 to MaxChannels - 1) is new, or has a new name (empty: none).
    virtual void ChannelNamed(int channel, const std::string &name) = 0;
    // A line's values, in the order they stood in it; a channel may stand
    // more than once. TLineParser::Stamp() says when the line came.
    virtual void LineParsed(std::span<const TLineValue> values) = 0;
    // The unit a format gives a channel's values (empty: none), when it changes.
    virtual void ChannelUnit(int /*channel*/, const std::string & /*unit*/) {}
    // The channel's trace starts anew: what it had is no longer to be shown.
    virtual void ChannelCleared(int /*channel*/) {}
    // A line the device printed for people, not data (Teleplot's lines
    // without ">"), without its line end.
    virtual void TextLine(std::string_view /*text*/) {}
};

// What the parser met that it did not plot.
struct TLineCounts {
    std::uint64_t Lines = 0;         // lines with anything but separators and comments in them
    std::uint64_t Values = 0;        // values handed on
    std::uint64_t Skipped = 0;       // tokens that are neither a number, a label nor a header word
    std::uint64_t LongLines = 0;     // lines longer than MaxLineBytes, dropped whole
    std::uint64_t NoiseLines = 0;    // lines with bytes that are not text, dropped whole
    std::uint64_t PartialLines = 0;  // lines that may have been cut (after a connect or noise), dropped
    std::uint64_t Refused = 0;       // values for a channel beyond MaxChannels
    std::uint64_t TextLines = 0;     // lines of text, not data, handed on as such
    std::uint64_t BadLines = 0;      // lines of a format (JSON, line protocol) that did not read whole, dropped
};

// Turns a byte stream into lines and lines into channel values.
//
// A line ends at "\n", "\r\n" or "\r". A line holding bytes that are not
// text (invalid UTF-8, control characters but tab, U+FFFD) is noise: it is
// dropped whole and counted, so that line noise never makes or names a
// channel; the line after it is taken as the first after a connect (see
// Connected()). "#" starts a comment.
//
// Fields are separated by runs of spaces and tabs, or by a comma or
// semicolon (with spaces around it or not); an empty field between two
// commas or semicolons is a column without a value; separators at the end
// of a line add nothing. A field is a number (the whole of it as strtod
// reads it in the C locale: exponents, hex, nan, inf), "label:value" or
// "label=value" (the value may also be the next field: "a: 1"), or a word.
// A label is printable UTF-8 that starts with a letter (any script) or "_",
// without separators, cut to MaxLabelChars characters; a labelled value
// goes to the channel of that name, a new name making a new channel. A
// value without a label goes to the channel of its column: the k-th field
// of a line is column k, whatever the fields before it hold. A field that
// is not one of these is skipped and counted, and keeps its column.
//
// A line of labels only (words, or "label:" alone) is a header: it names
// the channels by column, once the next data line shows that it is one (as
// many fields, unlabelled or under the header's labels in order), and only
// if none of its names belongs to a channel outside its columns: a name
// belongs to one channel at a time. Otherwise it is skipped and counted.
//
// Other formats are read by their own readers (TTeleplotLine, TJsonLine,
// TInfluxLine): with SetFormat(Auto), each line by its look (a JSON object,
// a Teleplot ">" line, a line-protocol point with a name-like measurement),
// the rest by the grammar above; once a stream has sent a Teleplot line, its
// lines without ">" are text. Their values go to channels by name (in an
// MQTT message, "topic/name"), and a line of theirs that does not read
// whole is dropped and counted.
//
// Memory stays bounded whatever comes: a line's bytes, the names and their
// lookup are all capped.
class TLineParser {
public:
    static constexpr int MaxChannels = 64;
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    static constexpr std::size_t MaxLabelChars = 64;
    static constexpr std::size_t MaxRefusedNames = 8;

    explicit TLineParser(TLineSink &sink) : sink_(sink) {}

    // A field that holds each line's own time instead of a channel's value:
    // a 1-based column number, or a name (a labelled field "t:1.5", or the
    // column a header names). It is taken out of the line before anything
    // else reads it, so the fields after it take the channels in order.
    // Its value is in units perSecond to a second.
    void SetTimeField(std::string_view field, double perSecond = 1);
    // The line's time in seconds, as its time field or its format gives it,
    // in the line being handed on; NaN when the line has none.
    double LineTime() const { return lineTime_; }
    void SetFormat(TLineFormat format) { format_ = format; }
    // The key of a JSON line's time (see TJsonLine::SetTimeKey).
    void SetJsonTime(std::string key, double perSecond) { json_.SetTimeKey(std::move(key), perSecond); }

    // The time the next bytes came at, in the caller's unit; handed back by
    // Stamp() with the lines they end.
    void SetStamp(std::uint64_t stamp) { stamp_ = stamp; }
    // When the line being handed on came (a line held back keeps its own).
    std::uint64_t Stamp() const { return lineStamp_; }

    // The next bytes of the stream.
    void Feed(std::string_view bytes);
    // The stream has ended: a last line without its end counts, and a header
    // or first line still held is settled.
    void Finish();
    // The line under way is lost (its stream was cut short): dropped, and
    // counted when it had begun.
    void DropPartialLine();
    // A new connection to a stream that may be under way: its first line may
    // have been cut. A header is kept; a first line of values is kept only
    // when the next line shows it whole (the same labels in the same order),
    // otherwise it is dropped and counted.
    void Connected();
    // A message of whole lines (a datagram, an MQTT payload), or one JSON
    // object over several lines. With a topic,
    // the message's unlabelled values are named by it: the one in the first
    // column by the topic itself (cut to MaxLabelChars characters), the one
    // in column k (k > 1) by "topic[k]".
    void ParseMessage(std::string_view payload, std::string_view topic = {});

    const TLineCounts &Counts() const { return counts_; }
    int Channels() const { return int(names_.size()); }
    const std::string &Name(int channel) const { return names_[std::size_t(channel)]; }
    // The first few labels refused for want of a channel, for the user.
    const std::vector<std::string> &RefusedNames() const { return refusedNames_; }

    // The number a field holds, read as strtod reads it in the C locale; false
    // when the whole field is not one.
    static bool ParseNumber(std::string_view field, double &value);
    // The text FormatValue writes for a number, where the number's own text
    // holds it: the own text, or the start of it when it ends in zeros
    // after the point ("1.50" gives "1.5"). It is a plain decimal with no
    // redundant sign or zeros, at most 15 significant digits (so no shorter
    // text reads back as the same double), fixed notation where it is the
    // shorter one. Empty when the own text does not hold it.
    static std::string_view ShortestText(std::string_view number);
    // Whether text is a label: printable UTF-8 that starts with a letter or
    // "_", without control characters, U+FFFD or separators.
    static bool IsLabel(std::string_view text);
    // Text cut to MaxLabelChars characters (valid UTF-8 expected; a bad byte
    // becomes U+FFFD).
    static std::string CutName(std::string_view text);

private:
    struct TField {
        std::string_view Label;  // empty: none
        std::string_view Text;   // what stands after the label; empty for an empty field
        bool HasLabel = false;
        bool IsValue = false;    // Text is a number (Value), and any label is not empty
        double Value = 0;
        bool Read = false;       // Text was read as a plain decimal while split (IsValue, Value, Shortest)
        std::uint8_t Shortest = 0;  // the length of the start of Text that is its value's shortest text (when Read)
    };
    enum class THeld { None, Header, FirstLine };

    void EndPending();
    void ParseLine(std::string_view line);
    void Noise();
    bool ParseFormatted(std::string_view line);
    bool ParseJsonMessage(std::string_view payload);
    void TakeTeleplot();
    void TakeNamed(std::span<const TNamedValue> named, double time);
    std::string_view TopicNamed(std::string_view name);
    bool Split(std::string_view line);
    void TakeTime();
    bool IsHeader() const;
    void Hold(THeld kind, std::string_view line);
    void Settle(bool atEnd);
    void Discard(THeld held);
    bool ApplyHeader();
    void ParseValues();
    int ChannelOf(std::string_view label, std::size_t ordinal, bool isName);
    // The channel of the label met at this position of the line before, when
    // it is this one (-1: not known). Most lines repeat the labels of the one
    // before: a plain look at a few bytes, inline, before any call.
    int RecentChannel(std::string_view label, std::size_t ordinal) const
    {
        if (ordinal >= recent_.size())
            return -1;
        const std::string &seen = recent_[ordinal].first;
        if (seen.size() != label.size())
            return -1;
        for (std::size_t k = 0; k < label.size(); ++k)
            if (seen[k] != label[k])
                return -1;
        return recent_[ordinal].second;
    }
    int ChannelAt(std::size_t position);
    int AddChannel(std::string name);
    void Rename(int channel, std::string name);
    void Refuse(std::string_view label);

    TLineSink &sink_;
    TLineCounts counts_;
    std::uint64_t stamp_ = 0;       // of the bytes being fed
    std::uint64_t lineStamp_ = 0;   // of the line being handed on
    std::string timeName_;          // the time field's name; empty: by number, or none
    std::size_t timeNumber_ = 0;    // its 1-based column; 0: by name, or none
    std::size_t timeColumn_ = SIZE_MAX;  // the column a header named timeName_ in
    double lineTime_ = 0;           // of the line being handed on
    std::string pending_;           // the start of a line whose end has not come yet
    bool skipping_ = false;         // inside a line dropped whole (too long)
    bool afterCr_ = false;          // the last byte was "\r": a "\n" now ends nothing
    bool firstLine_ = false;        // the next line is the first after a connect
    std::string_view topic_;        // of the message being parsed
    bool inMessage_ = false;        // a message (a datagram, an MQTT payload) is being parsed
    // A line held until the next data line shows what it is.
    THeld held_ = THeld::None;
    std::string heldLine_;
    std::uint64_t heldStamp_ = 0;
    bool heldFormatted_ = false;  // the held first line is a line-protocol point
    std::size_t lastDataFields_ = 0;  // fields of the last data line, for a header at the end
    std::vector<std::string> names_;
    // Looked up by a line's own bytes, without a copy of them.
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, int, TNameHash, std::equal_to<>> byName_;  // names_ inverted
    // The label met at each labelled position of the last lines, and its
    // channel: a stream repeats its labels in the same order, and this spares
    // the lookup.
    std::vector<std::pair<std::string, int>> recent_;
    std::vector<std::string> refusedNames_;
    std::vector<TField> fields_;  // of the line being parsed
    std::vector<TLineValue> values_;
    std::string topicName_;   // the topic cut to MaxLabelChars
    std::string topicLabel_;  // the topic's name of a column
    TLineFormat format_ = TLineFormat::Auto;
    double timePerSecond_ = 1;  // of the time field
    bool teleplot_ = false;     // a stream that has sent Teleplot lines: its other lines are text
    TTeleplotLine teleplotLine_;
    TJsonLine json_;
    TInfluxLine influx_;
    std::vector<std::string> units_;  // per channel
};

}  // namespace Kymoplot
