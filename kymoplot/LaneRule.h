#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kymoplot {

// A lane as --lane lays it out: the channels it takes, and a fixed range
// (both limits or neither; neither: the range fits the values in view).
struct TLaneRule {
    // Each a channel's name, its 1-based position ("3"), or a topic filter
    // whose "+" stands for one level and a last "#" for any levels below
    // ("sensors/+/temp", "power/#").
    std::vector<std::string> Members;
    std::optional<double> Min, Max;

    bool operator==(const TLaneRule &) const = default;

    // The lane's members as --lane writes them, split at commas; false when
    // one is empty.
    static bool ParseMembers(std::string_view text, std::vector<std::string> &members);
    // Whether member names this channel (name; position from 0).
    static bool Names(std::string_view member, std::string_view name, int channel);
};

// The first lane of lanes that names the channel, by its name or by alias
// (a name it also answers to: "temp@ttyUSB0" for a source's "temp"); a
// channel none names goes to the last lane (0 when there are none).
int LaneOf(std::span<const TLaneRule> lanes, std::string_view name, int channel, std::string_view alias = {});

}  // namespace Kymoplot
