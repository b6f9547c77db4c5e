#pragma once

#include <kymoline/private/Numerics.h>

#include <climits>
#include <memory>
#include <vector>

namespace Kymoline {

// Value -> pixel row: Max on row First, Min on row First + Span, each row
// computed in extended precision. Built once per picture: the division is
// not repeated for every point, and on a scale of up to TableLimit values the
// rows of the whole scale are worked out once and looked up (a float-to-int
// conversion costs more than the rest of a trace point). With Max = Min every
// value lies on the bottom row.
class TRowScale {
public:
    static constexpr long long TableLimit = 1024;

    TRowScale(int span, int min, int max, int first) : span_(span), min_(min), max_(max), first_(first)
    {
        if (!Flat())
            step_ = static_cast<long double>(span_) / (static_cast<long long>(max_) - min_);
        const long long values = static_cast<long long>(max_) - min_ + 1;
        if (values > 0 && values <= TableLimit) {
            table_.resize(static_cast<std::size_t>(values));
            for (long long i = 0; i < values; ++i)
                table_[static_cast<std::size_t>(i)] = Compute(static_cast<int>(min_ + i));
        }
    }

    int Row(int value) const
    {
        const long long i = static_cast<long long>(value) - min_;
        if (i >= 0 && i < static_cast<long long>(table_.size()))
            return table_[static_cast<std::size_t>(i)];
        return Compute(value);  // off the scale (stored before Min or Max changed)
    }

    bool Fits(int span, int min, int max, int first) const
    {
        return span_ == span && min_ == min && max_ == max && first_ == first;
    }

private:
    bool Flat() const { return max_ == min_; }

    int Compute(int value) const
    {
        long double r = span_;
        if (!Flat())
            r = span_ - step_ * (static_cast<long long>(value) - min_);
        const int row = TruncToInt(r);
        // A value far outside a narrowed scale saturates instead of wrapping.
        return first_ > 0 && row > INT_MAX - first_ ? INT_MAX : row + first_;
    }

    int span_, min_, max_, first_;
    long double step_ = 0;
    std::vector<int> table_;
};

// The scale of the last picture, built again only when the height or the
// range has changed since. A picture holds on to the scale it draws with: a
// handler it calls may change the range and ask for rows on the new scale.
class TRowScaleCache {
public:
    std::shared_ptr<const TRowScale> Get(int span, int min, int max, int first)
    {
        if (!scale_ || !scale_->Fits(span, min, max, first))
            scale_ = std::make_shared<const TRowScale>(span, min, max, first);
        return scale_;
    }

private:
    std::shared_ptr<const TRowScale> scale_;
};

}  // namespace Kymoline
