#include "TimeBuckets.h"

#include <algorithm>
#include <cmath>

namespace Kymoline {

// floor(time / step), moved by a bucket where the division rounds across an
// edge: a value's bucket is decided by the edges alone.
long long TTimeBuckets::BucketOf(double time) const
{
    const double quotient = std::floor(time / step_);
    if (!(quotient > -double(MostBucket)))
        return -MostBucket;
    if (!(quotient < double(MostBucket)))
        return MostBucket;
    long long bucket = static_cast<long long>(quotient);
    while (Edge(bucket) > time)
        --bucket;
    while (Edge(bucket + 1) <= time)
        ++bucket;
    return bucket;
}

// A bucket at a time: the first value of each is found in the ring, so a
// frame costs a few steps a column however many values the columns hold.
std::pair<long long, long long> TTimeBuckets::Values(const TTimeRing &times, double end) const
{
    const long long first = times.FirstAtOrAfter(Edge(Left(end)));
    return {first, times.FirstAtOrAfter(std::nextafter(end, HUGE_VAL), first)};  // values after End are not in view
}

std::vector<TTimeBuckets::TBucket> TTimeBuckets::InView(const TTimeRing &times, double end) const
{
    std::vector<TBucket> buckets;
    const long long left = Left(end);
    const auto [first, last] = Values(times, end);
    // From one value's bucket straight to the next bucket that holds one.
    for (long long from = first; from < last;) {
        const long long bucket = BucketOf(times.At(from));
        // At least the value found: in the outermost bucket a value may lie past its edge.
        const long long to = std::min(std::max(times.FirstAtOrAfter(Edge(bucket + 1), from), from + 1), last);
        buckets.push_back({bucket, int(bucket - left), from, to});
        from = to;
    }
    return buckets;
}

}  // namespace Kymoline
