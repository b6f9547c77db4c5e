#pragma once

#include <cmath>
#include <optional>

namespace Kymoplot {

// Two cursors on the X axis, A and B: each a time on the clock, or a pixel
// column in samples (where the picture's columns are the axis). B - A and
// its rate are what the legend and the readout show.
class TCursors {
public:
    enum class TWhich { A, B };

    std::optional<double> A() const { return a_; }
    std::optional<double> B() const { return b_; }
    bool Any() const { return a_ || b_; }
    bool Both() const { return a_ && b_; }
    // A position that is not finite sets nothing; false when nothing changed.
    bool Set(TWhich which, double position)
    {
        std::optional<double> &cursor = which == TWhich::A ? a_ : b_;
        if (!std::isfinite(position) || cursor == position)
            return false;
        cursor = position;
        return true;
    }
    bool Clear()
    {
        if (!Any())
            return false;
        a_.reset();
        b_.reset();
        return true;
    }
    // B - A; NaN unless both are set.
    double Delta() const { return Both() ? *b_ - *a_ : std::nan(""); }
    // 1 / |B - A|: a period's frequency; NaN unless both are set apart.
    double Rate() const { return Both() && *b_ != *a_ ? 1 / std::abs(*b_ - *a_) : std::nan(""); }
    // The span between them, lower first (both set).
    double Low() const { return std::min(*a_, *b_); }
    double High() const { return std::max(*a_, *b_); }

private:
    std::optional<double> a_, b_;
};

}  // namespace Kymoplot
