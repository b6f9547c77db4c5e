#include "LineParser.h"

#include "LineText.h"

#include <cstdint>

#include <QChar>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace Kymoplot {

namespace {

// What a byte does to a line: Space and Hard separate fields (a run of
// spaces is one separator, each comma or semicolon is one), Mark splits a
// label from its value, Control and High are checked for noise.
enum TByteClass : unsigned char { Plain, Space, Hard, Mark, Comment, Control, High };

constexpr std::array<TByteClass, 256> ByteClasses = [] {
    std::array<TByteClass, 256> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[std::size_t(c)] = Control;
    classes[0x7F] = Control;
    for (int c = 0x80; c < 0x100; ++c)
        classes[std::size_t(c)] = High;
    classes[' '] = classes['\t'] = Space;
    classes[','] = classes[';'] = Hard;
    classes[':'] = classes['='] = Mark;
    classes['#'] = Comment;
    return classes;
}();

TByteClass ClassOf(char c)
{
    return ByteClasses[static_cast<unsigned char>(c)];
}

// Unicode's space, line and paragraph separators (categories Zs, Zl, Zp).
bool IsSeparator(char32_t point)
{
    return point == 0x20 || point == 0xA0 || point == 0x1680 || (point >= 0x2000 && point <= 0x200A) ||
           point == 0x2028 || point == 0x2029 || point == 0x202F || point == 0x205F || point == 0x3000;
}

// A plain decimal ("12.345", "-7") from p[i] to the end of its field, read
// while the line is split: most fields a device prints are one, and reading
// its digits once, with whether it is its value's shortest text, spares the
// number reader and a second look. False for anything else (the general
// reader takes it).
struct TQuickNumber {
    std::size_t End = 0;
    double Value = 0;
    std::uint8_t Shortest = 0;  // the length of the start of the text that is its shortest text; 0: none
};

// Of a plain decimal, sign first when negative, the length of the start that
// is the shortest text as FormatValue writes it: no zeros at the end of the
// fraction ("1.50" is written "1.5", "2.0" "2"), at most 15 significant
// digits (so no shorter text reads back as the same double), fixed notation
// where it is the shorter one ("0.05", but "5e-04"). 0 when no start of it is.
// Only plain's Stop, Point, Whole and Decimals are read.
inline std::size_t ShortestLength(const char *text, const char *start, const TPlainDecimal &plain)
{
    const char *stop = plain.Stop;
    int decimals = plain.Decimals;
    while (decimals > 0 && stop[-1] == '0') {
        --stop;
        --decimals;
    }
    if (decimals == 0 && plain.Point)
        stop = plain.Point;
    if (plain.Whole == 0 || (plain.Whole > 1 && start[0] == '0'))
        return 0;
    const bool belowOne = decimals > 0 && plain.Whole == 1 && start[0] == '0';
    if (belowOne && decimals >= 2 && plain.Point[1] == '0' && plain.Point[2] == '0')
        return 0;
    const int significant = belowOne ? decimals - (plain.Point[1] == '0') : plain.Whole + decimals;
    return significant <= 15 ? std::size_t(stop - text) : 0;
}

[[gnu::always_inline]] inline bool ReadQuickNumber(const char *p, std::size_t i, std::size_t n, TQuickNumber &number)
{
    const bool negative = i < n && p[i] == '-';
    const char *start = p + i + negative;
    TPlainDecimal plain;
    if (!ReadPlainDecimal(start, p + n, plain))
        return false;
    if (plain.Stop != p + n) {
        const TByteClass next = ClassOf(*plain.Stop);
        if (next != Space && next != Hard && next != Comment)
            return false;
    }
    number.End = std::size_t(plain.Stop - p);
    number.Value = negative ? -plain.Value : plain.Value;
    number.Shortest = std::uint8_t(ShortestLength(p + i, start, plain));  // at most 17 bytes
    return true;
}

}  // namespace

void TLineParser::Feed(std::string_view bytes)
{
    const char *p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t start = 0;
    if (afterCr_ && n > 0 && p[0] == '\n')
        start = 1;  // the "\n" of a "\r\n" split between two reads
    afterCr_ = false;
    lineStamp_ = stamp_;
    // The next line end, found by memchr, many bytes at a time. The next
    // "\n" and the next "\r" are each looked for again only once passed: a
    // stream without one of them is scanned for it once a read, and CR-only
    // lines do not have the rest of the read scanned for each one.
    std::size_t lfAt = 0, crAt = 0;
    bool lfKnown = false, crKnown = false;
    while (start < n) {
        if (!lfKnown || lfAt < start) {
            const auto *lf = static_cast<const char *>(std::memchr(p + start, '\n', n - start));
            lfAt = lf ? std::size_t(lf - p) : n;
            lfKnown = true;
        }
        if (!crKnown || crAt < start) {
            const auto *cr = static_cast<const char *>(std::memchr(p + start, '\r', n - start));
            crAt = cr ? std::size_t(cr - p) : n;
            crKnown = true;
        }
        if (lfAt == n && crAt == n)
            break;
        std::size_t i = std::min(lfAt, crAt);
        const char c = p[i];
        const std::string_view part(p + start, i - start);
        if (skipping_) {
            skipping_ = false;
        } else if (pending_.empty()) {
            if (part.size() > MaxLineBytes)
                ++counts_.LongLines;
            else
                ParseLine(part);
        } else if (pending_.size() + part.size() > MaxLineBytes) {
            ++counts_.LongLines;
        } else {
            pending_.append(part);
            ParseLine(pending_);
        }
        pending_.clear();
        if (c == '\r') {
            if (i + 1 == n)
                afterCr_ = true;
            else if (p[i + 1] == '\n')
                ++i;
        }
        start = i + 1;
    }
    if (skipping_ || start == n)
        return;
    const std::string_view rest(p + start, n - start);
    if (pending_.size() + rest.size() > MaxLineBytes) {
        // Counted now and dropped up to its end, however long it goes on.
        ++counts_.LongLines;
        pending_.clear();
        skipping_ = true;
        return;
    }
    pending_.append(rest);
}

void TLineParser::EndPending()
{
    lineStamp_ = stamp_;
    if (!skipping_ && !pending_.empty())
        ParseLine(pending_);
    pending_.clear();
    skipping_ = false;
    afterCr_ = false;
}

void TLineParser::Finish()
{
    EndPending();
    Settle(true);
    firstLine_ = false;
}

void TLineParser::DropPartialLine()
{
    if (!pending_.empty() && !skipping_)
        ++counts_.PartialLines;
    pending_.clear();
    skipping_ = false;
    afterCr_ = false;
}

void TLineParser::Connected()
{
    // Whatever the last connection left unfinished is not this one's start;
    // and it may be another device, which says again what it speaks.
    DropPartialLine();
    teleplot_ = false;
    Settle(true);
    firstLine_ = true;
}

void TLineParser::ParseMessage(std::string_view payload, std::string_view topic)
{
    // A message is whole lines: nothing of the last one joins it, nor is
    // its first line taken as cut. A header held may still be shown one by
    // the next message.
    EndPending();
    firstLine_ = false;
    topic_ = topic;
    inMessage_ = true;
    if (!topic.empty())
        topicName_ = CutName(topic);
    if (!ParseJsonMessage(payload))
        Feed(payload);
    EndPending();
    topic_ = {};
    inMessage_ = false;
    firstLine_ = false;
}

bool TLineParser::ParseNumber(std::string_view field, double &value)
{
    return ReadNumber(field, value);
}

std::string_view TLineParser::ShortestText(std::string_view number)
{
    const std::size_t sign = !number.empty() && number.front() == '-';
    const char *start = number.data() + sign, *end = number.data() + number.size();
    TPlainDecimal plain;
    for (const char *k = start; k != end; ++k) {
        if (*k == '.' && !plain.Point)
            plain.Point = k;
        else if (*k < '0' || *k > '9')
            return {};
    }
    plain.Stop = end;
    plain.Whole = int((plain.Point ? plain.Point : end) - start);
    plain.Decimals = plain.Point ? int(end - plain.Point - 1) : 0;
    return number.substr(0, ShortestLength(number.data(), start, plain));
}

bool TLineParser::IsLabel(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const TCodePoint read = DecodeUtf8(bytes + i, text.size() - i);
        if (read.Length == 0 || IsNoise(read.Point) || IsSeparator(read.Point))
            return false;
        if (i == 0 && read.Point != '_' && !QChar::isLetter(read.Point))
            return false;
        i += read.Length;
    }
    return !text.empty();
}

std::string TLineParser::CutName(std::string_view text)
{
    std::string name;
    name.reserve(std::min(text.size(), MaxLabelChars * 4));
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    std::size_t i = 0, chars = 0;
    while (i < text.size() && chars < MaxLabelChars) {
        const std::size_t length = DecodeUtf8(bytes + i, text.size() - i).Length;
        if (length == 0) {
            name += "\xEF\xBF\xBD";
            ++i;
        } else {
            name.append(text.data() + i, length);
            i += length;
        }
        ++chars;
    }
    return name;
}

// One pass over the bytes: fields, their label marks, the comment, and
// whether the line is text at all.
bool TLineParser::Split(std::string_view line)
{
    fields_.clear();
    if (line.starts_with(ByteOrderMark))
        line.remove_prefix(ByteOrderMark.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const std::size_t n = line.size();
    bool hardSinceField = true;  // a comma before the first field leaves an empty one
    for (std::size_t i = 0; i < n;) {
        TByteClass kind = ClassOf(line[i]);
        if (kind == Space) {
            ++i;
            continue;
        }
        if (kind == Comment)
            break;
        if (kind == Hard) {
            if (hardSinceField)
                fields_.push_back({});  // ",," or a leading ","
            hardSinceField = true;
            ++i;
            continue;
        }
        TQuickNumber number;
        const unsigned first = unsigned(static_cast<unsigned char>(line[i])) - '0';
        if ((first < 10 || line[i] == '-' || line[i] == '.') && ReadQuickNumber(line.data(), i, n, number)) {
            fields_.push_back({{}, line.substr(i, number.End - i), false, true, number.Value, true, number.Shortest});
            hardSinceField = false;
            i = number.End;
            continue;
        }
        std::size_t j = i, mark = std::string_view::npos;
        for (; j < n; ++j) {
            kind = ClassOf(line[j]);
            if (kind == Plain)  // digits, letters, points: most bytes
                continue;
            if (kind == Space || kind == Hard || kind == Comment)
                break;
            if (kind == Mark) {
                if (mark == std::string_view::npos) {
                    mark = j;
                    if (j > i && ReadQuickNumber(line.data(), j + 1, n, number))
                        break;  // "label:12.345"
                }
            } else if (kind == Control) {
                return false;
            } else if (kind == High) {
                const TCodePoint read = DecodeUtf8(bytes + j, n - j);
                if (read.Length == 0 || IsNoise(read.Point))
                    return false;
                j += read.Length - 1;
            }
        }
        if (mark == std::string_view::npos) {
            fields_.push_back({{}, line.substr(i, j - i), false});
        } else if (number.End > mark) {
            fields_.push_back({line.substr(i, mark - i), line.substr(mark + 1, number.End - mark - 1), true, true,
                               number.Value, true, number.Shortest});
            j = number.End;
        } else {
            fields_.push_back({line.substr(i, mark - i), line.substr(mark + 1, j - mark - 1), true});
        }
        hardSinceField = false;
        i = j;
    }
    // After a comment, the rest may hold anything: it is not read.
    while (!fields_.empty() && !fields_.back().HasLabel && fields_.back().Text.empty())
        fields_.pop_back();  // separators at the end add nothing
    // "a: 1": a label alone and the number after it are one field; each
    // field's number is read once, here. Fields all read while split (the
    // common line) need neither.
    if (std::all_of(fields_.begin(), fields_.end(), [](const TField &field) { return field.Read; })) {
        TakeTime();
        return true;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < fields_.size(); ++k, ++kept) {
        TField &field = fields_[k];
        if (!field.Read)
            field.IsValue = (!field.HasLabel || !field.Label.empty()) && ParseNumber(field.Text, field.Value);
        if (field.HasLabel && field.Text.empty() && !field.Label.empty() && k + 1 < fields_.size() &&
            !fields_[k + 1].HasLabel && ParseNumber(fields_[k + 1].Text, field.Value)) {
            field.Text = fields_[k + 1].Text;
            field.IsValue = true;
            field.Read = fields_[k + 1].Read;
            field.Shortest = fields_[k + 1].Shortest;
            if (kept != k)
                fields_[kept] = field;
            ++k;
        } else if (kept != k) {
            fields_[kept] = field;
        }
    }
    fields_.resize(kept);
    TakeTime();
    return true;
}

void TLineParser::SetTimeField(std::string_view field, double perSecond)
{
    timePerSecond_ = perSecond;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    const bool numbered = error == std::errc() && end == field.data() + field.size() && number > 0;
    timeNumber_ = numbered ? number : 0;
    timeName_ = numbered ? std::string() : std::string(field);
    timeColumn_ = SIZE_MAX;
}

// The time field out of fields_, its value to lineTime_: by number, the
// column; by name, the field so labelled, a header's word (whose column the
// lines after it then hold the time in), or that column.
void TLineParser::TakeTime()
{
    lineTime_ = std::nan("");
    std::size_t at = SIZE_MAX;
    if (timeNumber_ > 0) {
        at = timeNumber_ - 1;
    } else if (!timeName_.empty()) {
        for (std::size_t k = 0; k < fields_.size() && at == SIZE_MAX; ++k) {
            const TField &field = fields_[k];
            if (field.HasLabel ? field.Label == timeName_ : (!field.IsValue && field.Text == timeName_))
                at = k;
        }
        if (at != SIZE_MAX && !fields_[at].HasLabel)
            timeColumn_ = at;  // a header's word
        else if (at == SIZE_MAX && timeColumn_ < fields_.size() && !fields_[timeColumn_].HasLabel)
            at = timeColumn_;
    }
    if (at >= fields_.size())
        return;
    if (fields_[at].IsValue)
        lineTime_ = fields_[at].Value / timePerSecond_;
    fields_.erase(fields_.begin() + std::ptrdiff_t(at));
}

// A line of labels only: words, or "label:" alone, each a name once.
bool TLineParser::IsHeader() const
{
    if (!topic_.empty() || fields_.empty())
        return false;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        const TField &field = fields_[k];
        const std::string_view name = field.HasLabel ? field.Label : field.Text;
        if ((field.HasLabel && !field.Text.empty()) || !IsLabel(name))
            return false;
        for (std::size_t before = 0; before < k; ++before) {
            const TField &other = fields_[before];
            if (CutName(other.HasLabel ? other.Label : other.Text) == CutName(name))
                return false;
        }
    }
    return true;
}

void TLineParser::Noise()
{
    // What noise follows, or comes next, may be noise that looks like text
    // ("m=7" among random bytes): a line held is dropped, and the next one
    // is taken as one that may have been cut.
    ++counts_.NoiseLines;
    Settle(false);
    firstLine_ = true;
}

void TLineParser::ParseLine(std::string_view line)
{
    if (format_ != TLineFormat::Plain && ParseFormatted(line))
        return;
    if (held_ == THeld::FirstLine && heldFormatted_) {
        held_ = THeld::None;  // a point the next line did not show whole
        ++counts_.PartialLines;
    }
    if (!Split(line)) {
        Noise();
        return;
    }
    if (fields_.empty())
        return;
    ++counts_.Lines;
    const bool first = std::exchange(firstLine_, false);
    if (IsHeader()) {
        Settle(false);  // a header before this one, or a first line, shown to be neither
        Hold(THeld::Header, line);
        return;
    }
    std::size_t values = 0, filled = 0;
    for (const TField &field : fields_) {
        values += field.IsValue;
        filled += field.HasLabel || !field.Text.empty();
    }
    if (values == 0) {
        counts_.Skipped += filled;  // words that name nothing: text a device prints
        return;
    }
    if (first) {
        Hold(THeld::FirstLine, line);
        return;
    }
    if (held_ != THeld::None) {
        // This line says what the held one was. Settling parses the held
        // line anew, so this line's fields are kept aside meanwhile.
        const std::vector<TField> fields = fields_;
        const std::uint64_t stamp = lineStamp_;
        const double time = lineTime_;
        Split(heldLine_);
        bool shown = fields_.size() == fields.size();
        for (std::size_t k = 0; shown && k < fields.size(); ++k) {
            const TField &before = fields_[k];
            if (held_ == THeld::Header)  // unlabelled data, or under the header's labels
                shown = !fields[k].HasLabel || fields[k].Label == (before.HasLabel ? before.Label : before.Text);
            else  // the same labels: none of them was cut
                shown = before.HasLabel && fields[k].HasLabel && before.Label == fields[k].Label;
        }
        const THeld held = std::exchange(held_, THeld::None);
        if (!shown || (held == THeld::Header && !ApplyHeader())) {
            Discard(held);
        } else if (held == THeld::FirstLine) {
            lineStamp_ = heldStamp_;
            ParseValues();
        }
        fields_ = fields;
        lineStamp_ = stamp;
        lineTime_ = time;
    }
    lastDataFields_ = fields_.size();
    ParseValues();
}

void TLineParser::Hold(THeld kind, std::string_view line)
{
    held_ = kind;
    heldFormatted_ = false;
    heldLine_.assign(line);
    heldStamp_ = lineStamp_;
}

// The held line is settled without a data line after it: at the end of a
// stream a header is kept when the data before it had as many fields; a
// first line that nothing showed whole is dropped.
void TLineParser::Settle(bool atEnd)
{
    const THeld held = std::exchange(held_, THeld::None);
    if (held == THeld::None)
        return;
    const std::vector<TField> fields = fields_;
    const double time = lineTime_;
    Split(heldLine_);
    if (held == THeld::FirstLine || !atEnd || fields_.size() != lastDataFields_ || !ApplyHeader())
        Discard(held);
    fields_ = fields;
    lineTime_ = time;
    heldLine_.clear();
}

// The held line (split in fields_) was neither a header nor shown whole.
void TLineParser::Discard(THeld held)
{
    if (held == THeld::FirstLine)
        ++counts_.PartialLines;
    else
        counts_.Skipped += fields_.size();
}

// Names the channels by column after the header in fields_, unless a name
// belongs to a channel beyond its columns (false; the caller counts it).
bool TLineParser::ApplyHeader()
{
    const std::size_t columns = std::min(fields_.size(), std::size_t(MaxChannels));
    std::vector<std::string> names;
    names.reserve(columns);
    for (std::size_t k = 0; k < columns; ++k) {
        const TField &field = fields_[k];
        names.push_back(CutName(field.HasLabel ? field.Label : field.Text));
        if (const auto found = byName_.find(names.back()); found != byName_.end() && found->second >= int(columns))
            return false;
    }
    counts_.Refused += fields_.size() - columns;
    // The old names go first, so that a header may swap two.
    for (std::size_t k = 0; k < columns && k < names_.size(); ++k)
        if (names_[k] != names[k])
            byName_.erase(names_[k]);
    for (std::size_t k = 0; k < columns; ++k) {
        if (k < names_.size())
            Rename(int(k), std::move(names[k]));
        else
            AddChannel(std::move(names[k]));
    }
    return true;
}

// The values of the line in fields_, to the sink.
void TLineParser::ParseValues()
{
    values_.clear();
    std::size_t skipped = 0, labelled = 0;
    const auto store = [&](int channel, std::string_view label, const TField &field) {
        if (channel == -1) {
            ++counts_.Refused;
            Refuse(label);
        } else if (channel < 0) {
            ++skipped;  // not a label
        } else {
            values_.push_back(
                {channel, field.Value, field.Read ? field.Text.substr(0, field.Shortest) : ShortestText(field.Text)});
        }
    };
    for (std::size_t column = 0; column < fields_.size(); ++column) {
        const TField &field = fields_[column];
        if (!field.HasLabel && field.Text.empty())
            continue;  // an empty column
        if (!field.IsValue) {
            ++skipped;
            continue;
        }
        if (field.HasLabel) {
            const int recent = RecentChannel(field.Label, labelled);
            store(recent >= 0 ? recent : ChannelOf(field.Label, labelled, false), field.Label, field);
            ++labelled;
        } else if (!topic_.empty()) {
            topicLabel_ = topicName_;
            if (column > 0)
                topicLabel_.append("[").append(std::to_string(column + 1)).append("]");
            store(ChannelOf(topicLabel_, labelled++, true), topicLabel_, field);
        } else {
            store(ChannelAt(column), {}, field);
        }
    }
    counts_.Skipped += skipped;
    if (values_.empty())
        return;
    counts_.Values += values_.size();
    sink_.LineParsed(values_);
}

// The channel of a label, or of a name the source gives (-1: none left for
// a new one; -2: not a label).
int TLineParser::ChannelOf(std::string_view label, std::size_t ordinal, bool isName)
{
    if (const int channel = RecentChannel(label, ordinal); channel >= 0)
        return channel;
    int channel = -1;
    // A format's names come in any order (Teleplot's one a line): a name
    // already known is found as it stands, checked and cut when it came.
    if (const auto known = isName ? byName_.find(label) : byName_.end(); known != byName_.end()) {
        channel = known->second;
    } else {
        if (isName ? !IsText(label, false) || label.empty() : !IsLabel(label))
            return -2;
        std::string name = isName ? std::string(label) : CutName(label);
        if (const auto found = byName_.find(name); found != byName_.end())
            channel = found->second;
        else if (names_.size() >= std::size_t(MaxChannels))
            return -1;
        else
            channel = AddChannel(std::move(name));
    }
    if (ordinal < std::size_t(MaxChannels)) {
        if (recent_.size() <= ordinal)
            recent_.resize(ordinal + 1, {std::string(), -1});
        recent_[ordinal] = {std::string(label), channel};
    }
    return channel;
}

int TLineParser::ChannelAt(std::size_t position)
{
    if (position >= std::size_t(MaxChannels))
        return -1;
    while (names_.size() <= position)
        AddChannel({});
    return int(position);
}

int TLineParser::AddChannel(std::string name)
{
    const int channel = int(names_.size());
    names_.push_back(std::move(name));
    if (!names_.back().empty())
        byName_[names_.back()] = channel;
    sink_.ChannelNamed(channel, names_.back());
    return channel;
}

void TLineParser::Rename(int channel, std::string name)
{
    std::string &old = names_[std::size_t(channel)];
    if (old == name)
        return;
    if (const auto found = byName_.find(old); found != byName_.end() && found->second == channel)
        byName_.erase(found);
    old = std::move(name);
    if (!old.empty())
        byName_[old] = channel;
    recent_.clear();  // a label seen before may name another channel now
    sink_.ChannelNamed(channel, old);
}

void TLineParser::Refuse(std::string_view label)
{
    if (label.empty() || refusedNames_.size() >= MaxRefusedNames)
        return;
    std::string name = CutName(label);
    if (std::find(refusedNames_.begin(), refusedNames_.end(), name) == refusedNames_.end())
        refusedNames_.push_back(std::move(name));
}

}  // namespace Kymoplot
