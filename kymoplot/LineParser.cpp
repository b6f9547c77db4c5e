#include "LineParser.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace Kymoplot {

namespace {

// What a byte does to a line's fields.
enum TByteClass : unsigned char { Plain, Separator, Mark, Comment };

constexpr std::array<TByteClass, 256> ByteClasses = [] {
    std::array<TByteClass, 256> classes{};
    for (const unsigned char c : {' ', '\t', ',', ';'})
        classes[c] = Separator;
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

void AppendReplacement(std::string &out)
{
    out += "\xEF\xBF\xBD";
}

// The length of the valid UTF-8 sequence at text[0] (at most left bytes), or
// 0 when it is not one (a stray byte, an overlong form, a surrogate, beyond
// U+10FFFF).
std::size_t Utf8Length(const unsigned char *text, std::size_t left)
{
    const unsigned char c = text[0];
    std::size_t length;
    char32_t point, least;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2, point = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, point = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, point = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (text[i] & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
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

void TLineParser::Finish()
{
    if (!skipping_ && !pending_.empty())
        ParseLine(pending_);
    pending_.clear();
    skipping_ = false;
    afterCr_ = false;
}

void TLineParser::DropPartialLine()
{
    pending_.clear();
    skipping_ = true;
    afterCr_ = false;
}

void TLineParser::ParseMessage(std::string_view payload, std::string_view topic)
{
    Finish();
    topic_ = topic;
    Feed(payload);
    Finish();
    topic_ = {};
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
    std::from_chars_result read;
    if (end - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        read = std::from_chars(s + 2, end, value, std::chars_format::hex);
    else
        read = std::from_chars(s, end, value);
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

std::string TLineParser::CleanLabel(std::string_view label)
{
    std::string clean;
    clean.reserve(label.size());
    const auto *text = reinterpret_cast<const unsigned char *>(label.data());
    std::size_t i = 0, chars = 0;
    while (i < label.size() && chars < MaxLabelChars) {
        const std::size_t length = Utf8Length(text + i, label.size() - i);
        if (length == 0 || text[i] < 0x20 || text[i] == 0x7F) {
            AppendReplacement(clean);  // a stray byte, or a control character
            i += length == 0 ? 1 : length;
        } else {
            clean.append(label.data() + i, length);
            i += length;
        }
        ++chars;
    }
    return clean;
}

void TLineParser::ParseLine(std::string_view line)
{
    // One pass over the bytes: fields, their label marks, and the comment.
    fields_.clear();
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n;) {
        TByteClass kind = ClassOf(line[i]);
        if (kind == Separator) {
            ++i;
            continue;
        }
        if (kind == Comment)
            break;
        std::size_t j = i, mark = std::string_view::npos;
        for (; j < n; ++j) {
            kind = ClassOf(line[j]);
            if (kind == Separator || kind == Comment)
                break;
            if (kind == Mark && mark == std::string_view::npos)
                mark = j;
        }
        if (mark == std::string_view::npos)
            fields_.push_back({{}, line.substr(i, j - i), false});
        else
            fields_.push_back({line.substr(i, mark - i), line.substr(mark + 1, j - mark - 1), true});
        i = j;
    }
    if (fields_.empty())
        return;
    ++counts_.Lines;

    values_.clear();
    std::size_t unlabelled = 0, labelled = 0, words = 0, bad = 0;
    bool header = topic_.empty();  // a line of names only, so far
    const auto store = [&](int channel, double value, std::string_view text) {
        if (channel < 0)
            ++counts_.Refused;
        else
            values_.push_back({channel, value, IsShortestText(text) ? text : std::string_view()});
    };
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        const TField &field = fields_[k];
        double value;
        if (!field.HasLabel) {
            if (!ParseNumber(field.Text, value)) {
                ++words;
                continue;
            }
            header = false;
            if (topic_.empty()) {
                store(ChannelAt(unlabelled++), value, field.Text);
            } else {
                topicLabel_.assign(topic_);
                if (unlabelled++ > 0)
                    topicLabel_ += '[' + std::to_string(unlabelled) + ']';
                store(ChannelOf(topicLabel_, labelled++), value, field.Text);
            }
        } else if (field.Label.empty()) {
            ++bad;  // ":5", "=": a value with an empty label
        } else if (!field.Text.empty()) {
            if (ParseNumber(field.Text, value)) {
                header = false;
                store(ChannelOf(field.Label, labelled++), value, field.Text);
            } else {
                ++bad;
            }
        } else if (k + 1 < fields_.size() && !fields_[k + 1].HasLabel && ParseNumber(fields_[k + 1].Text, value)) {
            ++k;  // "a: 1"
            header = false;
            store(ChannelOf(field.Label, labelled++), value, fields_[k].Text);
        } else {
            ++words;  // "a:" alone, a name as a header gives it
        }
    }
    if (header && bad == 0) {
        std::size_t position = 0;
        for (const TField &field : fields_) {
            const int channel = ChannelAt(position++);
            if (channel < 0)
                ++counts_.Refused;
            else
                Rename(channel, CleanLabel(field.HasLabel ? field.Label : field.Text));
        }
        return;
    }
    counts_.Skipped += words + bad;
    if (values_.empty())
        return;
    counts_.Values += values_.size();
    sink_.LineParsed(values_);
}

int TLineParser::ChannelOf(std::string_view label, std::size_t ordinal)
{
    if (ordinal < recent_.size() && recent_[ordinal].first == label)
        return recent_[ordinal].second;
    int channel;
    std::string name(label);
    auto found = byName_.find(name);
    if (found == byName_.end()) {
        name = CleanLabel(label);
        found = byName_.find(name);
    }
    if (found != byName_.end())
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
        byName_.emplace(names_.back(), channel);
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

}  // namespace Kymoplot
