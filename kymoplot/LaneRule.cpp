/*
 * Decides which lane a channel belongs to. ParseMembers splits a lane's text into members, and
 * LaneOf walks the lanes in order, asking Names about each member until one fits. Names tries a
 * member as a position, a topic filter or a plain name, depending on its characters.
 */
#include "LaneRule.h"

#include <algorithm>
#include <charconv>

namespace Kymoplot {

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// An MQTT topic filter's rules, on names joined with "/" as the formats join them.
bool FilterMatches(std::string_view filter, std::string_view name)
{
    // Each round compares one level and cuts it from both texts: "sensors/+/temp" against
    // "sensors/a/temp" matches "sensors", lets "+" take "a", then ends on "temp" with both done
    // together.
    for (;;) {
        // find gives npos, the largest size, when no "/" is left; min turns that into the end of
        // the text.
        const std::size_t filterEnd = std::min(filter.find('/'), filter.size());
        const std::string_view level = filter.substr(0, filterEnd);
        if (level == "#" && filterEnd == filter.size())
            return true;
        const std::size_t nameEnd = std::min(name.find('/'), name.size());
        if (level != "+" && level != name.substr(0, nameEnd))
            return false;
        const bool filterDone = filterEnd == filter.size(), nameDone = nameEnd == name.size();
        if (filterDone || nameDone)
            // "a/#" takes "a" as well.
            return filterDone == nameDone || (nameDone && filter.substr(filterEnd + 1) == "#");
        filter.remove_prefix(filterEnd + 1);
        name.remove_prefix(nameEnd + 1);
    }
}

}  // namespace

// On failure members keeps what came before the empty one: "a,,b" leaves "a". An empty text fails
// as well.
bool TLaneRule::ParseMembers(std::string_view text, std::vector<std::string> &members)
{
    members.clear();
    for (;;) {
        const std::size_t comma = std::min(text.find(','), text.size());
        const std::string_view member = Trimmed(text.substr(0, comma));
        if (member.empty())
            return false;
        members.emplace_back(member);
        if (comma == text.size())
            return true;
        text.remove_prefix(comma + 1);
    }
}

bool TLaneRule::Names(std::string_view member, std::string_view name, int channel)
{
    // Positions count from 1 and channels from 0, so "3" names channel 2. Digits too large for an
    // int can match only as a name.
    if (!member.empty() && std::all_of(member.begin(), member.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int position = 0;
        const auto [end, error] = std::from_chars(member.data(), member.data() + member.size(), position);
        // A name made of digits (a JSON key "1") is still matched by name.
        return (error == std::errc() && end == member.data() + member.size() && position == channel + 1) ||
               member == name;
    }
    if (member.find_first_of("+#") != std::string_view::npos)
        return FilterMatches(member, name);
    return member == name;
}

// The order of lanes matters: a "#" in an early lane takes every channel that reaches it. alias is
// compared as plain text, never against a filter.
int LaneOf(std::span<const TLaneRule> lanes, std::string_view name, int channel, std::string_view alias)
{
    for (std::size_t lane = 0; lane < lanes.size(); ++lane)
        for (const std::string &member : lanes[lane].Members)
            if (TLaneRule::Names(member, name, channel) || (!alias.empty() && member == alias))
                return int(lane);
    return lanes.empty() ? 0 : int(lanes.size()) - 1;
}

}  // namespace Kymoplot
