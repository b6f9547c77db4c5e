/*
 * Keeps two tables that mirror each other: routes_ finds a channel's lane and slot, slots_ the
 * channel in a slot. Place changes both together. RemoveLane renumbers the routes behind the lane
 * it takes out.
 */
#include "LaneRoutes.h"

#include <algorithm>

namespace Kymoplot {

int TLaneRoutes::Channel(int lane, int slot) const
{
    if (lane < 0 || lane >= Lanes())
        return -1;
    const std::vector<int> &slots = slots_[std::size_t(lane)];
    return slot >= 0 && std::size_t(slot) < slots.size() ? slots[std::size_t(slot)] : -1;
}

// lane must exist: it is not checked here.
std::vector<int> TLaneRoutes::Channels(int lane) const
{
    std::vector<int> channels;
    for (const int channel : slots_[std::size_t(lane)])
        if (channel >= 0)
            channels.push_back(channel);
    return channels;
}

TLaneRoutes::TRoute TLaneRoutes::Place(int channel, int lane)
{
    if (channel < 0 || lane < 0 || lane >= Lanes())
        return {};
    if (routes_.size() <= std::size_t(channel))
        routes_.resize(std::size_t(channel) + 1);
    TRoute &route = routes_[std::size_t(channel)];
    if (route.Lane == lane)
        return route;
    // The slot stays in the list as -1, so the others keep their numbers: {4, 7, 2} without 7 is
    // {4, -1, 2}, and the next channel to come gets slot 1.
    if (route.Lane >= 0)
        slots_[std::size_t(route.Lane)][std::size_t(route.Slot)] = -1;
    std::vector<int> &slots = slots_[std::size_t(lane)];
    const auto free = std::find(slots.begin(), slots.end(), -1);
    const int slot = int(free - slots.begin());
    if (free == slots.end())
        slots.push_back(channel);
    else
        *free = channel;
    route = {lane, slot};
    return route;
}

int TLaneRoutes::AddLane()
{
    slots_.emplace_back();
    return Lanes() - 1;
}

bool TLaneRoutes::RemoveLane(int lane)
{
    // The range is tested before Channels indexes with lane. A lane with nothing but free slots
    // counts as empty.
    if (Lanes() <= 1 || lane < 0 || lane >= Lanes() || !Channels(lane).empty())
        return false;
    slots_.erase(slots_.begin() + lane);
    for (TRoute &route : routes_)
        if (route.Lane > lane)
            --route.Lane;
    return true;
}

}  // namespace Kymoplot
