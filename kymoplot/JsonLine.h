#pragma once

#include "NamedValue.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kymoplot {

// Reads one JSON object a line: {"t": 1.5, "imu": {"ax": 0.1, "ay": [1, 2]}}.
// Nested keys are joined by "/" ("imu/ax") and array items take their index
// ("imu/ay[0]"); true and false are 1 and 0; strings and null are no values
// and are passed over. A line that is not exactly one object, as RFC 8259
// writes JSON, gives nothing: half a line is never half read.
class TJsonLine {
public:
    static constexpr int MaxDepth = 64;  // deeper nesting is refused, not recursed into

    // The key (joined as above) whose number is each line's time, in units
    // perSecond to a second; empty: none.
    void SetTimeKey(std::string key, double perSecond);

    bool Read(std::string_view line);
    std::span<const TNamedValue> Values() const { return values_; }
    double Time() const { return time_; }  // in seconds; NaN: the line has none

private:
    bool ReadValue(int depth);
    bool ReadObject(int depth);
    bool ReadArray(int depth);
    bool NextItem(char close, bool &closed);
    bool ReadString(std::string *into);
    bool ReadNumber();
    bool ReadWord(std::string_view word);
    void Take(double value, std::string_view text);
    void SkipSpace();

    std::string timeKey_;
    double timePerSecond_ = 1;
    const char *at_ = nullptr, *end_ = nullptr;
    std::string path_;   // the key of the value being read
    std::string names_;  // every value's key, one after another
    std::vector<std::pair<std::size_t, std::size_t>> nameSpans_;  // in names_, per value
    std::vector<TNamedValue> values_;
    double time_ = 0;
};

}  // namespace Kymoplot
