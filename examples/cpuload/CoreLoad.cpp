/*
 * Turns /proc/stat text into running busy and total ticks per core, and two such readings into a
 * percentage. One reading alone gives no load, so the caller keeps the last one to compare.
 */
#include "CoreLoad.h"

#include <algorithm>
#include <charconv>

std::vector<TCoreTimes> ParseCoreTimes(std::string_view stat)
{
    std::vector<TCoreTimes> cores;
    while (!stat.empty()) {
        const std::size_t end = stat.find('\n');
        std::string_view line = stat.substr(0, end);
        stat = end == std::string_view::npos ? std::string_view() : stat.substr(end + 1);
        if (line.size() < 4 || line.substr(0, 3) != "cpu" || line[3] < '0' || line[3] > '9')
            continue;
        line.remove_prefix(line.find(' ') == std::string_view::npos ? line.size() : line.find(' '));
        // user nice system idle iowait irq softirq steal (guest time is inside user)
        std::uint64_t field[8] = {};
        for (std::uint64_t &value : field) {
            while (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
            // A missing column ends the parsing of this line and leaves the remaining fields at 0.
            if (error != std::errc())
                break;
            line.remove_prefix(std::size_t(next - line.data()));
        }
        const std::uint64_t idle = field[3] + field[4];
        std::uint64_t total = 0;
        for (const std::uint64_t value : field)
            total += value;
        cores.push_back({total - idle, total});
    }
    return cores;
}

int LoadPercent(const TCoreTimes &before, const TCoreTimes &after)
{
    // Unsigned differences would wrap if a count had gone down, and equal totals would divide by
    // zero.
    if (after.Total <= before.Total || after.Busy < before.Busy)
        return 0;
    const std::uint64_t busy = after.Busy - before.Busy, total = after.Total - before.Total;
    // 30 busy ticks out of 120 give 25. If the idle count shrank, 12 out of 10 would give 120,
    // which the cap holds at 100.
    return static_cast<int>(std::min<std::uint64_t>(100, 100 * busy / total));
}
