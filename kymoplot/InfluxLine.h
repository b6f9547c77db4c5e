#pragma once

#include "NamedValue.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kymoplot {

// Reads one line of InfluxDB's line protocol:
//
//   weather,loc=lab temp=21.5,hum=40i 1700000000000000000
//
// Each field is a channel named by the measurement, its tags as written, and
// the field's key: "weather,loc=lab/temp" (without tags, "weather/temp").
// Integers ("40i", "40u") and floats are values, t/true and f/false are 1
// and 0; string fields are passed over. The timestamp is in nanoseconds.
// Escapes ("\ ", "\,", "\=", and "\"" in strings) are read as the protocol
// writes them. A line that is not exactly one point gives nothing.
class TInfluxLine {
public:
    // Whether a line that reads as a point is taken as one only when its
    // measurement looks like a name (a letter or "_" first, no ":" or "="),
    // as when lines of several formats mix and the plain grammar's
    // "label=value" lines must stay its own.
    bool Read(std::string_view line, bool nameLike = false);
    std::span<const TNamedValue> Values() const { return values_; }
    double Time() const { return time_; }  // in seconds; NaN: the line has none

private:
    bool ReadPoint(std::string_view line, bool nameLike);
    bool ReadKey(std::string &into, bool measurement);
    bool ReadField(std::size_t prefix);
    bool ReadTimestamp();

    const char *at_ = nullptr, *end_ = nullptr;
    std::string names_;  // the measurement and tags, then each field's whole name
    std::string key_;    // the field being read
    std::vector<std::pair<std::size_t, std::size_t>> nameSpans_;
    std::vector<TNamedValue> values_;
    double time_ = 0;
};

}  // namespace Kymoplot
