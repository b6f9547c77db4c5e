#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The processor times of one core as /proc/stat counts them (in clock ticks).
struct TCoreTimes {
    std::uint64_t Busy = 0;   // everything but idle and waiting for I/O
    std::uint64_t Total = 0;  // busy and idle together
};

// The per-core lines ("cpu0 ...", "cpu1 ...") of /proc/stat, in core order;
// the summary line "cpu ..." is left out.
std::vector<TCoreTimes> ParseCoreTimes(std::string_view stat);

// Percentage of the time between two readings that a core was busy, 0 to 100,
// truncated; 0 when no time has passed.
int LoadPercent(const TCoreTimes &before, const TCoreTimes &after);
