#pragma once

#include <algorithm>
#include <cmath>

namespace Kymoline {

// How many finite values, their mean and the sum of their squared
// differences from it (NaN and infinities left out): Welford's update for a
// value, Chan's for two summaries joined, so that a million values far from
// zero keep their spread as exactly as a hundred.
struct TMoments {
    long long Count = 0;
    double Mean = 0;
    double M2 = 0;

    void Add(double value)
    {
        if (value - value != 0)  // NaN or an infinity
            return;
        ++Count;
        const double delta = value - Mean;
        Mean += delta / double(Count);
        M2 += delta * (value - Mean);
    }
    void Add(const TMoments &other)
    {
        if (other.Count == 0)
            return;
        if (Count == 0) {
            *this = other;
            return;
        }
        const double count = double(Count + other.Count);
        const double delta = other.Mean - Mean;
        Mean += delta * double(other.Count) / count;
        M2 += other.M2 + delta * delta * double(Count) * double(other.Count) / count;
        Count += other.Count;
    }
    // The population's standard deviation (NaN for no value).
    double Deviation() const { return Count > 0 ? std::sqrt(std::max(M2, 0.0) / double(Count)) : std::nan(""); }
};

}  // namespace Kymoline
