#pragma once

#include <vector>

namespace Kymoplot {

// Which lane shows each channel, and as which of its chart's channels (its
// slot). A lane's slots are numbered from 0 without gaps, as a chart's
// channels are; a channel that leaves a lane frees its slot, which the next
// channel to come takes before a new one is made.
class TLaneRoutes {
public:
    struct TRoute {
        int Lane = -1;  // -1: not placed yet
        int Slot = -1;
        bool operator==(const TRoute &) const = default;
    };

    explicit TLaneRoutes(int lanes = 1) : slots_(std::size_t(lanes < 1 ? 1 : lanes)) {}

    int Lanes() const { return int(slots_.size()); }
    TRoute Route(int channel) const
    {
        return channel >= 0 && std::size_t(channel) < routes_.size() ? routes_[std::size_t(channel)] : TRoute{};
    }
    // The channel in a lane's slot; -1 for a free slot or none.
    int Channel(int lane, int slot) const;
    // How many slots a lane's chart holds, free ones among them.
    int Slots(int lane) const { return int(slots_[std::size_t(lane)].size()); }
    // The channels a lane shows, in the order of their slots.
    std::vector<int> Channels(int lane) const;
    // Puts channel (0 or more) in lane: where it was placed, its slot is freed.
    TRoute Place(int channel, int lane);
    // A new lane after the others; its index.
    int AddLane();
    // Removes an empty lane (never the only one); the lanes after it move up.
    bool RemoveLane(int lane);

private:
    std::vector<TRoute> routes_;            // by channel
    std::vector<std::vector<int>> slots_;  // by lane: the channel in each slot, -1 when free
};

}  // namespace Kymoplot
