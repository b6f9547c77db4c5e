#include "LineParser.h"

#include <cstdint>

#include <QChar>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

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

// strtod in the C locale, whatever locale the program runs in (Qt sets the
// user's, where the decimal point may be a comma).
double CLocaleStrtod(const char *text, char **end)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text, end, c);
}

// The valid UTF-8 sequence at text[0] (at most left bytes): its length and
// code point, or length 0 when it is not one (a stray byte, an overlong
// form, a surrogate, beyond U+10FFFF).
struct TCodePoint {
    std::size_t Length = 0;
    char32_t Point = 0;
};

TCodePoint DecodeUtf8(const unsigned char *text, std::size_t left)
{
    const unsigned char c = text[0];
    std::size_t length;
    char32_t point, least;
    if (c < 0x80)
        return {1, c};
    if ((c & 0xE0) == 0xC0) {
        length = 2, point = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, point = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, point = c & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (length > left)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return {};
        point = (point << 6) | (text[i] & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return {};
    return {length, point};
}

// Control characters (C0, DEL, C1) and the replacement character, which
// says that a decoder before us met bytes that were not text.
bool IsNoise(char32_t point)
{
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0xFFFD;
}

// Unicode's space, line and paragraph separators (categories Zs, Zl, Zp).
bool IsSeparator(char32_t point)
{
    return point == 0x20 || point == 0xA0 || point == 0x1680 || (point >= 0x2000 && point <= 0x200A) ||
           point == 0x2028 || point == 0x2029 || point == 0x202F || point == 0x205F || point == 0x3000;
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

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
    // "\n" is looked for again only once passed: CR-only lines would
    // otherwise have the rest of the read scanned for each one.
    std::size_t lfAt = 0;
    bool lfKnown = false;
    while (start < n) {
        if (!lfKnown || lfAt < start) {
            const auto *lf = static_cast<const char *>(std::memchr(p + start, '\n', n - start));
            lfAt = lf ? std::size_t(lf - p) : n;
            lfKnown = true;
        }
        const auto *cr = static_cast<const char *>(std::memchr(p + start, '\r', lfAt - start));
        if (lfAt == n && !cr)
            break;
        std::size_t i = cr ? std::size_t(cr - p) : lfAt;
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
    // Whatever the last connection left unfinished is not this one's start.
    DropPartialLine();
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
    if (!topic.empty())
        topicName_ = CutName(topic);
    Feed(payload);
    EndPending();
    topic_ = {};
    firstLine_ = false;
}

bool TLineParser::ParseNumber(std::string_view field, double &value)
{
    const char *s = field.data();
    const char *const end = s + field.size();
    bool negative = false;
    if (s != end && (*s == '+' || *s == '-'))
        negative = *s++ == '-';
    if (s == end || *s == '+' || *s == '-')
        return false;
    if (end - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // The hex form is rare: strtod itself reads it (from_chars takes
        // forms it does not, such as "1p+-2"). Its digits or point come right
        // after "0x": no sign, no "inf" there.
        const char next = s[2];
        if (!std::isxdigit(static_cast<unsigned char>(next)) && next != '.')
            return false;
        const std::string text(s, end);
        char *stop = nullptr;
        value = CLocaleStrtod(text.c_str(), &stop);
        if (stop != text.c_str() + text.size())
            return false;
        if (negative)
            value = -value;
        return true;
    }
    const std::from_chars_result read = std::from_chars(s, end, value);
    if (read.ptr != end)
        return false;
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond a double: strtod's infinity, or its zero or denormal.
        const std::string text(s, end);
        value = CLocaleStrtod(text.c_str(), nullptr);
    } else if (read.ec != std::errc()) {
        return false;
    }
    if (negative)
        value = -value;
    return true;
}

bool TLineParser::IsShortestText(std::string_view number)
{
    if (!number.empty() && number.front() == '-')
        number.remove_prefix(1);
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    const auto digits = [](std::string_view text) {
        for (const char c : text)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if (whole.empty() || !digits(whole) || !digits(fraction) || (whole.size() > 1 && whole.front() == '0'))
        return false;
    if (point == std::string_view::npos)
        return whole.size() <= 15;  // an integer, written as one
    if (fraction.empty() || fraction.back() == '0')
        return false;
    if (whole == "0")  // "0.05" is shorter than "5e-02", but "5e-04" than "0.0005"
        return fraction.substr(0, 2) != "00" && fraction.size() - (fraction.front() == '0') <= 15;
    return whole.size() + fraction.size() <= 15;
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
        std::size_t j = i, mark = std::string_view::npos;
        for (; j < n; ++j) {
            kind = ClassOf(line[j]);
            if (kind == Plain)  // digits, letters, points: most bytes
                continue;
            if (kind == Space || kind == Hard || kind == Comment)
                break;
            if (kind == Mark) {
                if (mark == std::string_view::npos)
                    mark = j;
            } else if (kind == Control) {
                return false;
            } else if (kind == High) {
                const TCodePoint read = DecodeUtf8(bytes + j, n - j);
                if (read.Length == 0 || IsNoise(read.Point))
                    return false;
                j += read.Length - 1;
            }
        }
        if (mark == std::string_view::npos)
            fields_.push_back({{}, line.substr(i, j - i), false});
        else
            fields_.push_back({line.substr(i, mark - i), line.substr(mark + 1, j - mark - 1), true});
        hardSinceField = false;
        i = j;
    }
    // After a comment, the rest may hold anything: it is not read.
    while (!fields_.empty() && !fields_.back().HasLabel && fields_.back().Text.empty())
        fields_.pop_back();  // separators at the end add nothing
    // "a: 1": a label alone and the number after it are one field; each
    // field's number is read once, here.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < fields_.size(); ++k, ++kept) {
        TField &field = fields_[k];
        field.IsValue = (!field.HasLabel || !field.Label.empty()) && ParseNumber(field.Text, field.Value);
        if (field.HasLabel && field.Text.empty() && !field.Label.empty() && k + 1 < fields_.size() &&
            !fields_[k + 1].HasLabel && ParseNumber(fields_[k + 1].Text, field.Value)) {
            field.Text = fields_[k + 1].Text;
            field.IsValue = true;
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

void TLineParser::SetTimeField(std::string_view field)
{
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
        lineTime_ = fields_[at].Value;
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

void TLineParser::ParseLine(std::string_view line)
{
    if (!Split(line)) {
        // What noise follows, or comes next, may be noise that looks like
        // text ("m=7" among random bytes): a line held is dropped, and the
        // next one is taken as one that may have been cut.
        ++counts_.NoiseLines;
        Settle(false);
        firstLine_ = true;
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
    const auto store = [&](int channel, std::string_view label, double value, std::string_view text) {
        if (channel == -1) {
            ++counts_.Refused;
            Refuse(label);
        } else if (channel < 0) {
            ++skipped;  // not a label
        } else {
            values_.push_back({channel, value, IsShortestText(text) ? text : std::string_view()});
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
        const double value = field.Value;
        if (field.HasLabel) {
            store(ChannelOf(field.Label, labelled++, false), field.Label, value, field.Text);
        } else if (!topic_.empty()) {
            topicLabel_ = topicName_;
            if (column > 0)
                topicLabel_.append("[").append(std::to_string(column + 1)).append("]");
            store(ChannelOf(topicLabel_, labelled++, true), topicLabel_, value, field.Text);
        } else {
            store(ChannelAt(column), {}, value, field.Text);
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
    if (ordinal < recent_.size() && recent_[ordinal].first == label)
        return recent_[ordinal].second;
    if (!isName && !IsLabel(label))
        return -2;
    std::string name = isName ? std::string(label) : CutName(label);
    int channel;
    if (const auto found = byName_.find(name); found != byName_.end())
        channel = found->second;
    else if (names_.size() >= std::size_t(MaxChannels))
        return -1;
    else
        channel = AddChannel(std::move(name));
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
