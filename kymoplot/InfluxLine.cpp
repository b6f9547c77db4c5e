/*
 * Reads one line-protocol point in a single pass from left to right, with at_ moving towards end_
 * through ReadPoint, ReadKey, ReadField and ReadTimestamp. Unescaped names are gathered in the one
 * string names_, while the values go to values_. A point is taken whole or not at all: Read
 * empties the results when some step fails. Names point into names_ and number texts into the
 * line, so they hold only until the next Read and while the line's bytes live.
 */
#include "InfluxLine.h"

#include "LineText.h"

#include <charconv>
#include <cstdint>

namespace Kymoplot {

namespace {

bool IsBreak(char c)
{
    return c == ' ' || c == ',';
}

// Digits, a point, an exponent: a float as the protocol writes it (no nan,
// no inf, no hex).
bool IsFloatText(std::string_view text)
{
    // Only the characters are checked here, and at least one digit is asked for; the order of
    // signs and points is left to ReadNumber.
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return false;
    }
    return digit;
}

}  // namespace

bool TInfluxLine::Read(std::string_view line, bool nameLike)
{
    if (ReadPoint(line, nameLike))
        return true;
    // ReadPoint may have stored some fields before it failed, and they have to go.
    values_.clear();
    time_ = std::nan("");
    return false;
}

bool TInfluxLine::ReadPoint(std::string_view line, bool nameLike)
{
    at_ = line.data();
    end_ = at_ + line.size();
    names_.clear();
    nameSpans_.clear();
    values_.clear();
    time_ = std::nan("");
    if (at_ == end_ || *at_ == '#' || *at_ == ' ')
        return false;
    if (!ReadKey(names_, true) || names_.empty())
        return false;
    // The name is checked after unescaping, so an escaped "=" counts as well. Bytes from 0x80 on
    // belong to characters beyond ASCII and pass as letters do.
    if (nameLike) {
        const unsigned char first = static_cast<unsigned char>(names_.front());
        const bool letter = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
        if ((!letter && first != '_' && first < 0x80) || names_.find_first_of(":=") != std::string::npos)
            return false;
    }
    while (at_ != end_ && *at_ == ',') {  // tags
        ++at_;
        names_ += ',';
        const std::size_t key = names_.size();
        if (!ReadKey(names_, false) || names_.size() == key || at_ == end_ || *at_ != '=')
            return false;
        ++at_;
        names_ += '=';
        const std::size_t value = names_.size();
        if (!ReadKey(names_, true) || names_.size() == value)
            return false;
    }
    if (at_ == end_ || *at_ != ' ')
        return false;
    while (at_ != end_ && *at_ == ' ')
        ++at_;
    // The length of the measurement and tags, which ReadField puts before each key.
    const std::size_t prefix = names_.size();
    for (;;) {
        if (!ReadField(prefix))
            return false;
        if (at_ == end_ || *at_ != ',')
            break;
        ++at_;
    }
    if (at_ != end_ && !ReadTimestamp())
        return false;
    // The views are made only now: names_ may move in memory while fields are still being added,
    // so until here just offsets are kept.
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i].Name = std::string_view(names_).substr(nameSpans_[i].first, nameSpans_[i].second);
    return true;
}

// A measurement, tag key or value, or field key, unescaped, up to a space, a
// comma or (but in a measurement or a tag's value) "=".
bool TInfluxLine::ReadKey(std::string &into, bool equalsInside)
{
    const char *run = at_;
    while (at_ != end_) {
        const char c = *at_;
        if (IsBreak(c) || (c == '=' && !equalsInside))
            break;
        // A backslash before some other character stays in the name as it is.
        if (c == '\\' && at_ + 1 != end_ && (IsBreak(at_[1]) || at_[1] == '=' || at_[1] == '\\')) {
            into.append(run, at_);
            run = ++at_;  // the escaped character stands as itself
        } else if (c == '"' && !equalsInside) {
            return false;  // a key never holds an unescaped quote
        }
        ++at_;
    }
    into.append(run, at_);
    return true;
}

bool TInfluxLine::ReadField(std::size_t prefix)
{
    std::string &key = key_;
    key.clear();
    if (!ReadKey(key, false) || key.empty() || at_ == end_ || *at_ != '=')
        return false;
    ++at_;
    if (at_ == end_)
        return false;
    if (*at_ == '"') {  // a string: no value
        // A backslash and the character after it are stepped over together, so an escaped quote
        // does not end the string.
        for (++at_; at_ != end_ && *at_ != '"'; ++at_)
            if (*at_ == '\\' && at_ + 1 != end_)
                ++at_;
        if (at_ == end_)
            return false;
        ++at_;
        return at_ == end_ || IsBreak(*at_);
    }
    const char *start = at_;
    while (at_ != end_ && !IsBreak(*at_))
        ++at_;
    std::string_view text(start, std::size_t(at_ - start));
    double value = 0;
    if (text.empty())
        return false;
    if (text == "t" || text == "T" || text == "true" || text == "True" || text == "TRUE") {
        value = 1, text = "1";
    } else if (text == "f" || text == "F" || text == "false" || text == "False" || text == "FALSE") {
        value = 0, text = "0";
    } else if (text.back() == 'i' || text.back() == 'u') {
        const bool unsignedValue = text.back() == 'u';
        text.remove_suffix(1);
        const char *first = text.data(), *last = first + text.size();
        std::from_chars_result read{};
        if (unsignedValue) {
            std::uint64_t whole = 0;
            read = std::from_chars(first, last, whole);
            value = double(whole);
        } else {
            std::int64_t whole = 0;
            read = std::from_chars(first, last, whole);
            value = double(whole);
        }
        // A whole number must be read to its last digit: "40i" gives 40, but "4x0i", "i" alone and
        // a number out of range fail the point.
        if (text.empty() || read.ec != std::errc() || read.ptr != last)
            return false;
    } else if (!IsFloatText(text) || !ReadNumber(text, value)) {
        return false;
    }
    // For "weather,loc=lab temp=21.5" the prefix is 15 bytes, and "weather,loc=lab/temp" is added
    // at 15 with a length of 20. The next field copies the same first 15 bytes.
    const std::size_t at = names_.size();
    names_.reserve(at + prefix + 1 + key.size());  // the prefix is copied from names_ itself
    names_.append(names_.data(), prefix);
    names_ += '/';
    names_ += key;
    nameSpans_.emplace_back(at, names_.size() - at);
    values_.push_back({{}, value, std::nan(""), text});
    return true;
}

bool TInfluxLine::ReadTimestamp()
{
    if (*at_ != ' ')
        return false;
    while (at_ != end_ && *at_ == ' ')
        ++at_;
    // Spaces alone after the fields are no timestamp, and time_ stays NaN.
    if (at_ == end_)
        return true;
    // Read as an integer, since a double would lose the last digits: 1700000000500000000 becomes
    // 1700000000 + 0.5 seconds.
    std::int64_t nanoseconds = 0;
    const auto read = std::from_chars(at_, end_, nanoseconds);
    if (read.ec != std::errc() || read.ptr == at_)
        return false;
    at_ = read.ptr;
    while (at_ != end_ && *at_ == ' ')
        ++at_;
    if (at_ != end_)
        return false;
    // Seconds and the rest apart: a double holds neither whole, but their sum
    // is as near as a double can be.
    time_ = double(nanoseconds / 1000000000) + double(nanoseconds % 1000000000) / 1e9;
    return true;
}

}  // namespace Kymoplot
