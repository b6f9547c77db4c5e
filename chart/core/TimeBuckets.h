#pragma once

#include "TimeRing.h"

#include <utility>
#include <vector>

namespace Kymoline {

// The pixel columns of a picture that runs on the clock: Span seconds across
// Width columns, the right edge at time End. Columns are buckets of time
// fixed on the clock, bucket b holding the values whose time t lies in
// Edge(b) <= t < Edge(b + 1), Edge(b) = b * Span / Width: a bucket once past
// never changes, so its summary can be kept from frame to frame while the
// picture moves a whole column at a time. The bucket that holds End is the
// rightmost column.
class TTimeBuckets {
public:
    struct TBucket {
        long long Bucket = 0;
        int X = 0;                   // its column
        long long From = 0, To = 0;  // the values it holds, From to To - 1
        bool operator==(const TBucket &) const = default;
    };

    TTimeBuckets(double span, int width) : width_(width < 1 ? 1 : width), step_(span / width_) {}

    // Buckets are numbered within +-MostBucket, so that any two are apart by
    // a number a long long holds: a time further out (seconds since the
    // epoch in nanoseconds, read as seconds) falls in the outermost bucket.
    static constexpr long long MostBucket = 1LL << 61;

    double Edge(long long bucket) const { return double(bucket) * step_; }
    // The bucket whose time span holds time (the outermost one beyond).
    long long BucketOf(double time) const;
    // The leftmost bucket in view.
    long long Left(double end) const { return BucketOf(end) - width_ + 1; }
    // The kept values in view: from the first in the leftmost bucket to the
    // last at or before end.
    std::pair<long long, long long> Values(const TTimeRing &times, double end) const;
    // The buckets in view that hold values, oldest first.
    std::vector<TBucket> InView(const TTimeRing &times, double end) const;

private:
    int width_;
    double step_;  // seconds a column
};

}  // namespace Kymoline
