#pragma once

#include <cstddef>
#include <cstdint>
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
};

// Where the parser's results go, in the order the lines came.
class TLineSink {
public:
    virtual ~TLineSink() = default;
    // Channel (0 to MaxChannels - 1) is new, or has a new name (empty: none).
    virtual void ChannelNamed(int channel, const std::string &name) = 0;
    // A line's values, in the order they stood in it.
    virtual void LineParsed(std::span<const TLineValue> values) = 0;
};

// What the parser met that it did not plot.
struct TLineCounts {
    std::uint64_t Lines = 0;      // lines with anything but separators and comments in them
    std::uint64_t Values = 0;     // values handed on
    std::uint64_t Skipped = 0;    // tokens that are neither a number, a label nor a header word
    std::uint64_t LongLines = 0;  // lines longer than MaxLineBytes, dropped whole
    std::uint64_t Refused = 0;    // values for a channel beyond MaxChannels
};

// Turns a byte stream into lines and lines into channel values. A line ends
// at "\n", "\r\n" or "\r". Fields are separated by runs of spaces, tabs,
// commas and semicolons, and "#" starts a comment. A field is a number (as
// strtod reads it: exponents, hex, nan, inf), "label:value" or "label=value"
// (the value may also be the next field: "a: 1"), or a word. Labelled values
// go to the channel of that name, a new name making a new channel; the k-th
// unlabelled value of a line goes to channel k. A line of words (or of
// "label:" alone) names the channels by position, as a header does. In a
// line with values, a word is skipped and counted. Labels are valid UTF-8
// (bad bytes replaced by U+FFFD) of at most MaxLabelChars characters.
// Memory stays bounded whatever comes: a line's bytes, the names and their
// lookup are all capped.
class TLineParser {
public:
    static constexpr int MaxChannels = 64;
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    static constexpr std::size_t MaxLabelChars = 64;

    explicit TLineParser(TLineSink &sink) : sink_(sink) {}

    // The next bytes of the stream.
    void Feed(std::string_view bytes);
    // The stream has ended: a last line without its end counts.
    void Finish();
    // The bytes up to the next line end are dropped: after connecting to a
    // stream already under way, its first line is most likely partial.
    void DropPartialLine();
    // A message of whole lines (a datagram, an MQTT payload). With a topic,
    // the message's unlabelled values are named by it: the first one by the
    // topic itself, the k-th (k > 1) by "topic[k]".
    void ParseMessage(std::string_view payload, std::string_view topic = {});

    const TLineCounts &Counts() const { return counts_; }
    int Channels() const { return int(names_.size()); }
    const std::string &Name(int channel) const { return names_[std::size_t(channel)]; }

    // The number a field holds, read as strtod reads it in the C locale; false
    // when the whole field is not one.
    static bool ParseNumber(std::string_view field, double &value);
    // Whether a number's text is the one FormatValue writes for it: plain
    // decimal, no redundant sign or zeros, at most 15 significant digits (so
    // no shorter text reads back as the same double), fixed notation where
    // it is the shorter one.
    static bool IsShortestText(std::string_view number);
    // Label as valid UTF-8 of at most MaxLabelChars characters.
    static std::string CleanLabel(std::string_view label);

private:
    struct TField {
        std::string_view Label;  // empty: none
        std::string_view Text;   // what stands after the label
        bool HasLabel = false;
    };
    void ParseLine(std::string_view line);
    int ChannelOf(std::string_view label, std::size_t ordinal);
    int ChannelAt(std::size_t position);
    int AddChannel(std::string name);
    void Rename(int channel, std::string name);

    TLineSink &sink_;
    TLineCounts counts_;
    std::string pending_;           // the start of a line whose end has not come yet
    bool skipping_ = false;         // inside a line dropped whole (too long, or partial)
    bool afterCr_ = false;          // the last byte was "\r": a "\n" now ends nothing
    std::string_view topic_;        // of the message being parsed
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> byName_;  // names_ inverted
    // The label met at each labelled position of the last lines, and its
    // channel: a stream repeats its labels in the same order, and this spares
    // the lookup.
    std::vector<std::pair<std::string, int>> recent_;
    std::vector<TField> fields_;    // of the line being parsed
    std::vector<TLineValue> values_;
    std::string topicLabel_;
};

}  // namespace Kymoplot
