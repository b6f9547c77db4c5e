#pragma once

#include <kymoline/private/Numerics.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

namespace Kymoline {

// Value -> pixel row: Max on row First, Min on row First + Span, each row
// computed in extended precision. Built once per picture: the division is
// not repeated for every point, and on a scale of whole numbers of up to
// TableLimit values the rows of the whole scale are worked out once and
// looked up (a float-to-int conversion costs more than the rest of a trace
// point). With Max = Min every value lies on the bottom row. A clamping scale
// draws a value beyond Min or Max on that edge; otherwise it lies off the
// scale, where the canvas cuts it off. A scale that needs no extended
// precision (real values fitted or clipped, where no row is promised to the
// last bit) works in double, which costs a fraction of it.
class TRowScale {
public:
    static constexpr long long TableLimit = 1024;

    TRowScale(int span, long double min, long double max, int first, bool clamp = false, bool extended = true)
        : span_(span), min_(min), max_(max), first_(first), clamp_(clamp), extended_(extended)
    {
        if (!Flat())
            step_ = static_cast<long double>(span_) / (max_ - min_);
        minD_ = static_cast<double>(min_);
        // A program may set Min above Max: the edges are where they lie.
        lowest_ = std::min(min_, max_);
        highest_ = std::max(min_, max_);
        lowestD_ = static_cast<double>(lowest_);
        highestD_ = static_cast<double>(highest_);
        stepD_ = static_cast<double>(step_);
        const long double values = max_ - min_ + 1;
        if (min_ == std::floor(min_) && max_ == std::floor(max_) && values > 0 && values <= TableLimit) {
            table_.resize(static_cast<std::size_t>(values));
            for (std::size_t i = 0; i < table_.size(); ++i)
                table_[i] = Compute(static_cast<double>(min_ + static_cast<long double>(i)));
            tableMin_ = static_cast<double>(min_);
            tableSize_ = static_cast<double>(table_.size());
        }
    }

    // value is not NaN.
    int Row(double value) const
    {
        if (!extended_) {
            if (clamp_)
                value = std::clamp(value, lowestD_, highestD_);
            return Finish(TruncToInt(span_ - stepD_ * (value - minD_)));
        }
        if (clamp_)
            value = static_cast<double>(std::clamp(static_cast<long double>(value), lowest_, highest_));
        const double i = value - tableMin_;
        if (i >= 0 && i < tableSize_) {
            const auto at = static_cast<std::size_t>(i);
            if (static_cast<double>(at) == i)
                return table_[at];
        }
        return Compute(value);  // not a whole number, or off the scale
    }

    // Each scale made has an identity of its own: rows kept from an earlier
    // picture are known to lie on this scale or not.
    std::uint64_t Id() const { return id_; }

    bool Fits(int span, long double min, long double max, int first, bool clamp, bool extended) const
    {
        return span_ == span && min_ == min && max_ == max && first_ == first && clamp_ == clamp &&
               extended_ == extended;
    }

private:
    bool Flat() const { return max_ == min_; }

    int Compute(double value) const
    {
        long double r = span_;
        if (!Flat())
            r = span_ - step_ * (static_cast<long double>(value) - min_);
        return Finish(TruncToInt(r));
    }
    // A value far outside a narrowed scale saturates instead of wrapping.
    int Finish(int row) const { return first_ > 0 && row > INT_MAX - first_ ? INT_MAX : row + first_; }

    int span_;
    long double min_, max_;
    int first_;
    bool clamp_, extended_;
    long double step_ = 0;
    long double lowest_ = 0, highest_ = 0;
    double minD_ = 0, stepD_ = 0, lowestD_ = 0, highestD_ = 0;
    std::vector<int> table_;
    double tableMin_ = 0, tableSize_ = 0;  // whole values tableMin_ + i, i < tableSize_, are looked up
    std::uint64_t id_ = NewId();

    static std::uint64_t NewId()
    {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
};

// The scale of the last picture, built again only when the height or the
// range has changed since. A picture holds on to the scale it draws with: a
// handler it calls may change the range and ask for rows on the new scale.
class TRowScaleCache {
public:
    std::shared_ptr<const TRowScale> Get(int span, long double min, long double max, int first, bool clamp,
                                         bool extended = true)
    {
        if (!scale_ || !scale_->Fits(span, min, max, first, clamp, extended))
            scale_ = std::make_shared<const TRowScale>(span, min, max, first, clamp, extended);
        return scale_;
    }

private:
    std::shared_ptr<const TRowScale> scale_;
};

}  // namespace Kymoline
