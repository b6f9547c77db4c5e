/*
 * Parses one line of JSON by recursive descent in a single forward pass, with at_ as the shared
 * read position and end_ as its limit. Read resets the state and enters the outer object;
 * ReadValue picks a reader by the first character, and a reader that returns false fails the whole
 * line. path_ grows and shrinks with the nesting, so at a number or a boolean it holds the full
 * key, which Take copies into names_.
 */
#include "JsonLine.h"

#include "LineText.h"

#include <charconv>

namespace Kymoplot {

namespace {

// The lead byte carries the top bits and each byte after it six more: U+20AC gives 0xE0 | 2, 0x80
// | 0x02, 0x80 | 0x2C, that is E2 82 AC.
void AppendUtf8(std::string &into, char32_t point)
{
    if (point < 0x80) {
        into += char(point);
    } else if (point < 0x800) {
        into += char(0xC0 | (point >> 6));
        into += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        into += char(0xE0 | (point >> 12));
        into += char(0x80 | ((point >> 6) & 0x3F));
        into += char(0x80 | (point & 0x3F));
    } else {
        into += char(0xF0 | (point >> 18));
        into += char(0x80 | ((point >> 12) & 0x3F));
        into += char(0x80 | ((point >> 6) & 0x3F));
        into += char(0x80 | (point & 0x3F));
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// key is compared with path_ as a whole, and the number found there is divided by perSecond: with
// 1000, a time of 1500 becomes 1.5 s.
void TJsonLine::SetTimeKey(std::string key, double perSecond)
{
    timeKey_ = std::move(key);
    timePerSecond_ = perSecond;
}

// The buffers are reused from line to line, so the names in Values() hold only until the next
// call.
bool TJsonLine::Read(std::string_view line)
{
    at_ = line.data();
    end_ = at_ + line.size();
    path_.clear();
    names_.clear();
    nameSpans_.clear();
    values_.clear();
    time_ = std::nan("");
    SkipSpace();
    const bool read = at_ != end_ && *at_ == '{' && ReadObject(0);
    SkipSpace();
    // Anything but space after the closing brace fails the line too, and the values already taken
    // from it are dropped with the time.
    if (!read || at_ != end_) {
        values_.clear();
        time_ = std::nan("");
        return false;
    }
    // names_ is whole now: the views into it are made last.
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i].Name = std::string_view(names_).substr(nameSpans_[i].first, nameSpans_[i].second);
    return true;
}

void TJsonLine::SkipSpace()
{
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r'))
        ++at_;
}

// Callers skip the space before a value, since the first character alone picks the reader.
bool TJsonLine::ReadValue(int depth)
{
    if (at_ == end_)
        return false;
    switch (*at_) {
    case '{':
        return ReadObject(depth + 1);
    case '[':
        return ReadArray(depth + 1);
    case '"':
        // With no target the string is still checked to its closing quote, so a bad escape in it
        // fails the line.
        return ReadString(nullptr);  // text is no value
    case 't':
        if (!ReadWord("true"))
            return false;
        // The time key is looked up for numbers only; a boolean under it is kept as an ordinary
        // value.
        Take(1, "1");
        return true;
    case 'f':
        if (!ReadWord("false"))
            return false;
        Take(0, "0");
        return true;
    case 'n':
        return ReadWord("null");
    default:
        return ReadNumber();
    }
}

bool TJsonLine::ReadObject(int depth)
{
    // The outermost object has depth 0, so 64 levels are read and the 65th fails the line. This
    // bounds the recursion, whatever the input.
    if (depth >= MaxDepth)
        return false;
    ++at_;  // {
    SkipSpace();
    if (at_ != end_ && *at_ == '}') {
        ++at_;
        return true;
    }
    // The length of the parent's key, to which path_ is cut back after each member. In {"imu":
    // {"ax": 0.1}} the inner base is 3: "imu" grows to "imu/ax" and returns to "imu".
    const std::size_t base = path_.size();
    for (;;) {
        SkipSpace();
        if (at_ == end_ || *at_ != '"')
            return false;
        if (base > 0)
            path_ += '/';
        if (!ReadString(&path_))
            return false;
        SkipSpace();
        if (at_ == end_ || *at_ != ':')
            return false;
        ++at_;
        SkipSpace();
        if (!ReadValue(depth))
            return false;
        path_.resize(base);
        // closed serves as the result as well: true at the brace, still false when NextItem fails.
        // After a comma the loop goes on and asks for a quote, so a trailing comma is refused.
        if (bool closed = false; !NextItem('}', closed) || closed)
            return closed;
    }
}

bool TJsonLine::ReadArray(int depth)
{
    if (depth >= MaxDepth)
        return false;
    ++at_;  // [
    SkipSpace();
    if (at_ != end_ && *at_ == ']') {
        ++at_;
        return true;
    }
    const std::size_t base = path_.size();
    for (std::size_t index = 0;; ++index) {
        // Room enough for a 64-bit index, which has at most 20 digits.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, index).ptr;
        path_ += '[';
        path_.append(digits, written);
        path_ += ']';
        SkipSpace();
        if (!ReadValue(depth))
            return false;
        path_.resize(base);
        if (bool closed = false; !NextItem(']', closed) || closed)
            return closed;
    }
}

// After an item of an object or array: its close (closed), or a comma before
// another item; false for anything else.
bool TJsonLine::NextItem(char close, bool &closed)
{
    SkipSpace();
    if (at_ == end_ || (*at_ != close && *at_ != ','))
        return false;
    closed = *at_++ == close;
    return true;
}

// A string from its opening quote, appended to into (unescaped) unless null.
bool TJsonLine::ReadString(std::string *into)
{
    ++at_;  // "
    // Start of the plain text not yet copied; it is appended in one piece at the next escape or at
    // the closing quote.
    const char *run = at_;
    for (;;) {
        if (at_ == end_)
            return false;
        // Unsigned, because where char is signed the bytes of UTF-8 text above 0x7F would be
        // negative and be refused as control characters.
        const unsigned char c = static_cast<unsigned char>(*at_);
        if (c == '"') {
            if (into)
                into->append(run, at_);
            ++at_;
            return true;
        }
        if (c < 0x20)
            return false;  // a control character stands escaped in JSON
        if (c != '\\') {
            ++at_;
            continue;
        }
        if (into)
            into->append(run, at_);
        if (++at_ == end_)
            return false;
        const char escaped = *at_++;
        char32_t point = 0;
        switch (escaped) {
        case '"': case '\\': case '/': point = char32_t(escaped); break;
        case 'b': point = '\b'; break;
        case 'f': point = '\f'; break;
        case 'n': point = '\n'; break;
        case 'r': point = '\r'; break;
        case 't': point = '\t'; break;
        case 'u': {
            const auto hex4 = [this](char32_t &value) {
                if (end_ - at_ < 4)
                    return false;
                unsigned code = 0;
                // from_chars stops at the first character that is no hex digit, so all four are
                // there only if it ended at at_ + 4.
                const auto read = std::from_chars(at_, at_ + 4, code, 16);
                if (read.ptr != at_ + 4)
                    return false;
                at_ += 4;
                value = code;
                return true;
            };
            if (!hex4(point))
                return false;
            if (point >= 0xD800 && point <= 0xDBFF && end_ - at_ >= 6 && at_[0] == '\\' && at_[1] == 'u') {
                const char *pair = at_;
                at_ += 2;
                char32_t low = 0;
                if (!hex4(low))
                    return false;
                if (low >= 0xDC00 && low <= 0xDFFF)
                    point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                else
                    at_ = pair;  // a lone high half; the next escape stands alone
            }
            if (point >= 0xD800 && point <= 0xDFFF)
                point = 0xFFFD;  // half a pair: not text, so no name
            break;
        }
        default:
            return false;
        }
        if (into)
            AppendUtf8(*into, point);
        run = at_;
    }
}

// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool TJsonLine::ReadNumber()
{
    const char *start = at_;
    if (at_ != end_ && *at_ == '-')
        ++at_;
    if (at_ == end_ || !IsDigit(*at_))
        return false;
    // A leading 0 stands alone: of "01" only the 0 is taken, and the 1 then fails in NextItem.
    if (*at_ == '0')
        ++at_;
    else
        while (at_ != end_ && IsDigit(*at_))
            ++at_;
    if (at_ != end_ && *at_ == '.') {
        ++at_;
        if (at_ == end_ || !IsDigit(*at_))
            return false;
        while (at_ != end_ && IsDigit(*at_))
            ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
        ++at_;
        if (at_ != end_ && (*at_ == '+' || *at_ == '-'))
            ++at_;
        if (at_ == end_ || !IsDigit(*at_))
            return false;
        while (at_ != end_ && IsDigit(*at_))
            ++at_;
    }
    const std::string_view text(start, std::size_t(at_ - start));
    double value = 0;
    // Qualified, since the plain name would find this member function, which takes no arguments.
    if (!Kymoplot::ReadNumber(text, value))
        return false;
    // The time is kept out of the values. If the key comes twice in a line, the last number
    // stands.
    if (!timeKey_.empty() && path_ == timeKey_) {
        time_ = value / timePerSecond_;
        return true;
    }
    Take(value, text);
    return true;
}

bool TJsonLine::ReadWord(std::string_view word)
{
    // The length is compared first, so that the view never reaches past end_.
    if (std::size_t(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
        return false;
    at_ += word.size();
    return true;
}

// Only offset and length are noted for the name, as names_ may move while it grows: keys "a" and
// "imu/ax" give {0, 1} and {1, 6}. nameSpans_ and values_ must grow together, for Read pairs them
// by index.
void TJsonLine::Take(double value, std::string_view text)
{
    nameSpans_.emplace_back(names_.size(), path_.size());
    names_ += path_;
    values_.push_back({{}, value, std::nan(""), text});
}

}  // namespace Kymoplot
