#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Kymoplot {

// Which chart channel each source's channel is, and the name it is shown
// by. One source's channels keep their own numbers; several sources'
// channels are numbered as they first come, MaxChannels among all of them.
// A channel is shown by the name its source gave it, or, where a channel of
// another source has the same name, by that name, '@' and its source's
// name ("temp@ttyUSB0").
class TSourceChannels {
public:
    static constexpr int MaxChannels = 64;
    static constexpr int Refused = -1;  // none was left for it

    explicit TSourceChannels(int sources = 1);

    int Sources() const { return int(numbers_.size()); }
    // The chart channel of source's channel (Refused when none is left);
    // made says whether it was settled only now.
    int Of(int source, int channel, bool &made);
    // Names channel (a chart channel) given, as the source named source
    // (empty: the only one) gave it. Returns the channels whose shown name
    // changed with it, channel first when its own did.
    std::vector<int> Name(int channel, std::string_view given, std::string_view source);
    const std::string &Shown(int channel) const { return shown_[std::size_t(channel)]; }
    // "name@source", which a lane may name it by before another source
    // shares its name; empty for a channel without a name or a source.
    std::string FullName(int channel) const;

private:
    static constexpr int NotYet = -2;

    std::vector<std::array<int, MaxChannels>> numbers_;  // by source, by its channel
    int count_ = 0;                                       // chart channels given out (several sources)
    std::array<std::string, MaxChannels> given_;          // by chart channel
    std::array<std::string, MaxChannels> sources_;
    std::array<std::string, MaxChannels> shown_;
};

}  // namespace Kymoplot
