#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Kymoplot {

// The stream as it came, for the console: the reading thread appends what
// it reads with the time it came; the window takes the lines completed
// since it last looked. What is kept reaches back at least Keep lines (or
// MostBytes, for lines far longer than a device prints): appending costs a
// copy and a count of line ends, never a line's own allocation.
class TConsoleLog {
public:
    static constexpr std::size_t Keep = 10000;
    static constexpr std::size_t MostBytes = std::size_t(32) << 20;

    struct TLine {
        std::uint64_t Stamp = 0;  // microseconds since the start, when its end came
        std::string Text;         // without its line end
        bool operator==(const TLine &) const = default;
    };

    // On the reading thread.
    void Append(std::string_view bytes, std::uint64_t stamp);
    // From any thread: the lines completed after the first `since` lines
    // (numbered from the start), at most the last Keep of them; returns the
    // number of lines completed so far. Lines that are no longer kept are
    // counted in skipped.
    std::uint64_t Take(std::uint64_t since, std::vector<TLine> &lines, std::uint64_t &skipped) const;

private:
    struct TChunk {
        std::uint64_t Stamp = 0;
        std::string Bytes;
        std::uint64_t FirstLine = 0;  // the number of the line its first byte belongs to
        std::size_t Ends = 0;         // line ends in it
    };

    mutable std::mutex lock_;
    std::deque<TChunk> chunks_;
    std::vector<std::string> spare_;  // buffers of chunks let go, to be used again
    std::uint64_t lines_ = 0;         // lines completed
    std::size_t bytes_ = 0;           // kept
};

}  // namespace Kymoplot
