#pragma once

#include <algorithm>
#include <limits>
#include <vector>

namespace Kymoline {

// The least and greatest of some values, leaving out NaN and infinities;
// empty (Least > Greatest) when there is none.
struct TExtent {
    double Least = std::numeric_limits<double>::infinity();
    double Greatest = -std::numeric_limits<double>::infinity();

    bool Empty() const { return Least > Greatest; }
    void Add(double value)
    {
        if (value - value != 0)  // NaN or an infinity
            return;
        Least = std::min(Least, value);
        Greatest = std::max(Greatest, value);
    }
    void Add(const TExtent &other)
    {
        Least = std::min(Least, other.Least);
        Greatest = std::max(Greatest, other.Greatest);
    }
};

// A summary (TExtent, TMoments: what has Add(double) and Add(summary)) of
// a ring of values in blocks of 8, of 64, of 512 and so on, so that the
// summary of any range costs a few dozen steps. Built the first time it is
// asked, then brought up to date only where values were written since:
// storing a value costs one count, whoever never asks pays nothing.
template <class TSummary> class TBlockTree {
public:
    static constexpr long long Fan = 8;

    // Takes the memory for a ring of length values now, so that asking
    // later needs none (a ring's memory is all taken when it is made).
    void Reserve(long long length) { Allocate(length); }

    // A value was written at the position after the previous one.
    void Written(int length)
    {
        if (pending_ < length)
            ++pending_;
    }

    // Brings the blocks up to date; next is the position the next value
    // goes to (the last one written lies just before it).
    void Update(const std::vector<double> &values, long long next) const
    {
        const long long n = static_cast<long long>(values.size());
        if (!built_ || levels_.empty() || Size(0) != (n + Fan - 1) / Fan || pending_ >= n) {
            Build(values);
        } else if (pending_ > 0) {
            const long long from = next - pending_;
            if (from >= 0) {
                Rebuild(values, from, next);
            } else {
                Rebuild(values, from + n, n);
                Rebuild(values, 0, next);
            }
        }
        pending_ = 0;
    }

    // The summary of positions [from, to) (after Update).
    TSummary Of(const std::vector<double> &values, long long from, long long to) const
    {
        TSummary extent;
        int level = -1;  // -1: the values themselves
        for (;;) {
            const bool top = level + 1 >= int(levels_.size());
            if (top || to - from < 2 * Fan) {
                Scan(values, level, from, to, extent);
                return extent;
            }
            const long long up = (from + Fan - 1) / Fan * Fan, down = to / Fan * Fan;
            Scan(values, level, from, up, extent);
            Scan(values, level, down, to, extent);
            from = up / Fan;
            to = down / Fan;
            ++level;
        }
    }

private:
    long long Size(int level) const { return static_cast<long long>(levels_[std::size_t(level)].size()); }

    void Scan(const std::vector<double> &values, int level, long long from, long long to, TSummary &extent) const
    {
        if (level < 0) {
            for (long long i = from; i < to; ++i)
                extent.Add(values[std::size_t(i)]);
        } else {
            const std::vector<TSummary> &blocks = levels_[std::size_t(level)];
            for (long long i = from; i < to; ++i)
                extent.Add(blocks[std::size_t(i)]);
        }
    }

    // Blocks for a ring of length values, kept when they already fit.
    void Allocate(long long length) const
    {
        built_ = false;  // until Rebuild: what is kept may be moved out below
        std::vector<std::vector<TSummary>> levels;
        levels.reserve(levels_.size() + 8);
        long long n = length;
        std::size_t level = 0;
        do {
            n = (n + Fan - 1) / Fan;
            if (level < levels_.size() && levels_[level].size() == std::size_t(n))
                levels.push_back(std::move(levels_[level]));
            else
                levels.emplace_back(std::size_t(n));
            ++level;
        } while (n > Fan);
        levels_.swap(levels);
    }
    void Build(const std::vector<double> &values) const
    {
        Allocate(static_cast<long long>(values.size()));
        Rebuild(values, 0, static_cast<long long>(values.size()));
        built_ = true;
    }

    // Every block that holds one of positions [from, to), level by level.
    void Rebuild(const std::vector<double> &values, long long from, long long to) const
    {
        long long below = static_cast<long long>(values.size());
        for (int level = 0; level < int(levels_.size()) && from < to; ++level) {
            from /= Fan;
            to = (to - 1) / Fan + 1;
            for (long long block = from; block < to; ++block) {
                TSummary extent;
                Scan(values, level - 1, block * Fan, std::min(block * Fan + Fan, below), extent);
                levels_[std::size_t(level)][std::size_t(block)] = extent;
            }
            below = Size(level);
        }
    }

    mutable std::vector<std::vector<TSummary>> levels_;
    mutable bool built_ = false;
    mutable long long pending_ = 0;  // values written since the last update
};

using TExtentTree = TBlockTree<TExtent>;

}  // namespace Kymoline
