/*
 * Gives each source's channel its chart channel and keeps the names shown for them. Of settles a
 * number on first asking and repeats it afterwards; Name stores a name with its source, then works
 * out the shown names again.
 */
#include "SourceChannels.h"

#include <algorithm>

namespace Kymoplot {

TSourceChannels::TSourceChannels(int sources) : numbers_(std::size_t(std::max(sources, 1)))
{
    for (auto &numbers : numbers_)
        numbers.fill(NotYet);
    // A single source's table is filled in advance, so Of never finds NotYet and made stays false.
    if (numbers_.size() == 1)
        for (int channel = 0; channel < MaxChannels; ++channel)
            numbers_.front()[std::size_t(channel)] = channel;
}

int TSourceChannels::Of(int source, int channel, bool &made)
{
    int &number = numbers_[std::size_t(source)][std::size_t(channel)];
    made = number == NotYet;
    // Refused is stored like a number, so made is true only once for a refused channel too. With
    // two sources, the 65th channel to come gets it.
    if (made)
        number = count_ < MaxChannels ? count_++ : Refused;
    return number;
}

std::vector<int> TSourceChannels::Name(int channel, std::string_view given, std::string_view source)
{
    given_[std::size_t(channel)] = given;
    sources_[std::size_t(channel)] = source;
    // Each name as shown again: one named now may share its name with
    // others, or no longer.
    std::vector<int> changed;
    for (int each = 0; each < MaxChannels; ++each) {
        const std::string &name = given_[std::size_t(each)];
        // The channel being named is looked at even when its name is empty, so that clearing a
        // name counts as a change.
        if (name.empty() && each != channel)
            continue;
        bool shared = false;
        for (int other = 0; other < MaxChannels && !shared && !name.empty(); ++other)
            shared = given_[std::size_t(other)] == name && sources_[std::size_t(other)] != sources_[std::size_t(each)];
        std::string shown = shared ? name + '@' + sources_[std::size_t(each)] : name;
        if (shown == shown_[std::size_t(each)])
            continue;
        shown_[std::size_t(each)] = std::move(shown);
        // If channel 0 is "temp" of a, naming channel 1 "temp" of b shows "temp@a" and "temp@b"
        // and returns {1, 0}.
        if (each == channel)
            changed.insert(changed.begin(), each);
        else
            changed.push_back(each);
    }
    return changed;
}

std::string TSourceChannels::FullName(int channel) const
{
    const std::string &name = given_[std::size_t(channel)];
    const std::string &source = sources_[std::size_t(channel)];
    return name.empty() || source.empty() ? std::string() : name + '@' + source;
}

}  // namespace Kymoplot
