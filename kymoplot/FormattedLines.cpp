#include "LineParser.h"

#include "LineText.h"

#include <cstring>

// The lines of the formats other than the grammar's: told by their look,
// read by their readers, and handed on by name as the grammar's are.
namespace Kymoplot {

namespace {

// Whether a line may be a line-protocol point by its look: a name-like
// measurement first (a letter, "_" or a character beyond ASCII; no ":"
// before its end), and a "=" somewhere. Most lines of the grammar fail on
// their first bytes ("ch0:1.5", "12 34").
bool MayBePoint(std::string_view line)
{
    const unsigned char first = static_cast<unsigned char>(line.front());
    if (!((first | 0x20) >= 'a' && (first | 0x20) <= 'z') && first != '_' && first < 0x80)
        return false;
    for (const char c : line) {
        if (c == ' ' || c == ',')
            break;
        if (c == ':' || c == '=')
            return false;
    }
    return std::memchr(line.data(), '=', line.size()) != nullptr;
}

}  // namespace

// A message that is one JSON object written over several lines (as some
// devices print it), read whole; false for any other message, which is read
// line by line.
bool TLineParser::ParseJsonMessage(std::string_view payload)
{
    if (format_ != TLineFormat::Auto && format_ != TLineFormat::Json)
        return false;
    const std::size_t first = payload.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || payload[first] != '{' || payload.find('\n') == std::string_view::npos ||
        !json_.Read(payload))
        return false;
    lineStamp_ = stamp_;
    TakeNamed(json_.Values(), json_.Time());
    return true;
}

// A line of another format than the grammar's, read and handed on; false
// when the line is the grammar's to read.
bool TLineParser::ParseFormatted(std::string_view line)
{
    if (line.starts_with(ByteOrderMark))
        line.remove_prefix(ByteOrderMark.size());
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    if (start == line.size())
        return format_ != TLineFormat::Auto;  // a blank line: nothing in any format
    const char first = line[start];
    const bool message = !topic_.empty() || inMessage_;
    TLineFormat format = format_;
    if (format == TLineFormat::Auto) {
        if (first == '{')
            format = TLineFormat::Json;
        else if (first == '>' || (teleplot_ && !message))
            format = TLineFormat::Teleplot;
        else if (MayBePoint(line.substr(start)) && influx_.Read(line, true))
            format = TLineFormat::Influx;
        else
            return false;
    }
    if (format == TLineFormat::Influx && first == '#')
        return true;  // a comment
    if (!IsText(line, true)) {
        Noise();
        return true;
    }
    const bool cutFirst = std::exchange(firstLine_, false);
    if (held_ != THeld::None && !(held_ == THeld::FirstLine && heldFormatted_ && format == TLineFormat::Influx))
        Settle(false);  // a header or first line of the grammar's that no line of its own showed
    switch (format) {
    case TLineFormat::Teleplot: {
        const bool marked = first == '>';
        if (!marked && !message) {
            ++counts_.TextLines;
            sink_.TextLine(line.substr(start));
            return true;
        }
        switch (teleplotLine_.Read(line.substr(start + marked))) {
        case TTeleplotLine::TKind::Values:
            // A stream speaks Teleplot once it has sent a value so: a stray
            // ">" (in line noise, say) does not make its lines text.
            teleplot_ = teleplot_ || (marked && !message && !teleplotLine_.Samples().empty());
            TakeTeleplot();
            break;
        case TTeleplotLine::TKind::Text:
            ++counts_.TextLines;
            sink_.TextLine(teleplotLine_.Text());
            break;
        case TTeleplotLine::TKind::Skipped:
            ++counts_.Skipped;
            break;
        }
        return true;
    }
    case TLineFormat::Json:
        if (!json_.Read(line))
            ++counts_.BadLines;
        else
            TakeNamed(json_.Values(), json_.Time());
        return true;
    default:
        break;
    }
    // A point; read again when the auto look above read it as a name-like one.
    if (format_ == TLineFormat::Influx && !influx_.Read(line)) {
        ++counts_.BadLines;
        return true;
    }
    if (influx_.Values().empty())
        return true;  // strings only, passed over as JSON's are
    if (cutFirst) {
        // After a connect a point may have lost its start and still read
        // ("her temp=21" of "weather temp=21"): it is held until the next
        // point shows the same names.
        Hold(THeld::FirstLine, line);
        heldFormatted_ = true;
        return true;
    }
    if (held_ == THeld::FirstLine && heldFormatted_) {
        held_ = THeld::None;
        std::vector<std::string> names;
        for (const TNamedValue &value : influx_.Values())
            names.emplace_back(value.Name);
        const std::uint64_t stamp = lineStamp_;
        bool shown = influx_.Read(heldLine_) && influx_.Values().size() == names.size();
        for (std::size_t k = 0; shown && k < names.size(); ++k)
            shown = influx_.Values()[k].Name == names[k];
        if (shown) {
            lineStamp_ = heldStamp_;
            TakeNamed(influx_.Values(), influx_.Time());
        } else {
            ++counts_.PartialLines;
        }
        lineStamp_ = stamp;
        influx_.Read(line);
    }
    TakeNamed(influx_.Values(), influx_.Time());
    return true;
}

// The name of a value a message gives: in an MQTT message, under its topic,
// so that two devices that send the same keys keep apart.
std::string_view TLineParser::TopicNamed(std::string_view name)
{
    if (!topic_.empty()) {
        topicLabel_.assign(topic_).append("/").append(name);
        name = topicLabel_;
    }
    if (name.size() > MaxLabelChars) {  // bytes: most names are shorter, and need no look at their characters
        topicLabel_ = CutName(name);
        name = topicLabel_;
    }
    return name;
}

void TLineParser::TakeNamed(std::span<const TNamedValue> named, double time)
{
    ++counts_.Lines;
    lineTime_ = time;
    values_.clear();
    for (std::size_t k = 0; k < named.size(); ++k) {
        const TNamedValue &value = named[k];
        const std::string_view name = TopicNamed(value.Name);
        const int channel = ChannelOf(name, k, true);
        if (channel == -1) {
            ++counts_.Refused;
            Refuse(name);
        } else if (channel < 0) {
            ++counts_.Skipped;
        } else {
            values_.push_back({channel, value.Value, ShortestText(value.Text),
                               value.Time});
        }
    }
    if (values_.empty())
        return;
    counts_.Values += values_.size();
    sink_.LineParsed(values_);
}

void TLineParser::TakeTeleplot()
{
    const TTeleplotLine &line = teleplotLine_;
    counts_.Skipped += line.BadSamples();
    if (line.Samples().empty() && line.Unit().empty() && !line.Clear()) {
        counts_.Skipped += line.BadSamples() == 0;  // ">a:" names a channel that nothing comes to
        return;
    }
    const std::string_view name = TopicNamed(line.Name());
    const int channel = ChannelOf(name, 0, true);
    if (channel == -1) {
        counts_.Refused += line.Samples().size();
        Refuse(name);
        return;
    }
    if (channel < 0) {
        ++counts_.Skipped;
        return;
    }
    ++counts_.Lines;
    if (!line.Unit().empty()) {
        std::string unit = IsText(line.Unit(), false) ? CutName(line.Unit()) : std::string();
        if (units_.size() <= std::size_t(channel))
            units_.resize(std::size_t(channel) + 1);
        if (!unit.empty() && units_[std::size_t(channel)] != unit) {
            units_[std::size_t(channel)] = std::move(unit);
            sink_.ChannelUnit(channel, units_[std::size_t(channel)]);
        }
    }
    if (line.Clear())
        sink_.ChannelCleared(channel);
    lineTime_ = std::nan("");
    values_.clear();
    for (const TNamedValue &sample : line.Samples())
        values_.push_back({channel, sample.Value, ShortestText(sample.Text),
                           sample.Time, !line.NoPlot()});
    if (values_.empty())
        return;
    counts_.Values += values_.size();
    sink_.LineParsed(values_);
}

}  // namespace Kymoplot
