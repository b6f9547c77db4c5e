#include "TimeRing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Kymoline {

static_assert(std::is_nothrow_move_constructible_v<TTimeRing>, "a history's rows move when it grows");

bool TTimeRing::PushOther(double time)
{
    if (!std::isfinite(time) || (!Empty() && time < Newest()))
        return false;
    if (Irregular()) {
        raw_[std::size_t(pushed_ % length_)] = time;
        ++pushed_;
        newest_ = time;
        return true;
    }
    if (!Extend(time)) {
        // Past 4 bytes a value in runs, a double per value is cheaper.
        if ((Runs() + 1) * sizeof(TRun) > std::size_t(length_) * 4) {
            MakeRaw();
            raw_[std::size_t(pushed_ % length_)] = time;
            ++pushed_;
            newest_ = time;
            return true;
        }
        runs_.push_back({pushed_, 1, time, 0, 0, 0, 0});
    }
    ++pushed_;
    newest_ = time;
    DropOldRuns();
    return true;
}

// Runs whose values have all dropped out of the ring go; the vector is cut
// once they are half of it.
void TTimeRing::DropOldRuns()
{
    while (Runs() > 0 && runs_[front_].First + runs_[front_].Count <= Oldest())
        ++front_;
    if (front_ > 0 && front_ * 2 >= runs_.size()) {
        runs_.erase(runs_.begin(), runs_.begin() + std::ptrdiff_t(front_));
        front_ = 0;
    }
}

// The newest run takes the time when its start and step give it exactly; a
// run of one value takes any later time, which sets its step.
bool TTimeRing::Extend(double time)
{
    if (Runs() == 0)
        return false;
    TRun &run = runs_.back();
    double next = 0;
    if (run.Count == 1 ? !run.SetStep(time) : !run.Next(next) || !SameTime(next, time))
        return false;
    ++run.Count;
    return true;
}

bool TTimeRing::TRun::Next(double &time) const
{
    if (Scale == 0) {
        time = Time(First + Count);
        return true;
    }
    long long ticks = 0;
    if (__builtin_mul_overflow(Count, StepTicks, &ticks) || __builtin_add_overflow(ticks, Ticks, &ticks))
        return false;
    time = double(ticks) / Scale;
    return true;
}

// Decimal ticks first, from whole seconds to nanoseconds: both times must be
// the quotients exactly. Ticks stay below 2^53, where doubles hold them all.
bool TTimeRing::TRun::SetStep(double end)
{
    constexpr double MostTicks = 9007199254740992.0;  // 2^53
    double scale = 1;
    for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10) {
        const double a = Start * scale, b = end * scale;
        if (std::fabs(a) >= MostTicks || std::fabs(b) >= MostTicks)
            break;
        const long long first = std::llround(a), last = std::llround(b);
        if (SameTime(double(first) / scale, Start) && SameTime(double(last) / scale, end)) {
            Ticks = first;
            StepTicks = last - first;
            Scale = scale;
            return true;
        }
    }
    Step = end - Start;
    return SameTime(Start + Step, end);
}

// The double per value is filled aside, so that a failed allocation leaves
// the runs as they were.
void TTimeRing::MakeRaw()
{
    std::vector<double> raw(std::size_t(length_), 0.0);
    for (long long index = Oldest(); index < pushed_; ++index)
        raw[std::size_t(index % length_)] = At(index);
    raw_.swap(raw);
    runs_.clear();
    runs_.shrink_to_fit();
    front_ = 0;
}

double TTimeRing::At(long long index) const
{
    if (Irregular())
        return raw_[std::size_t(index % length_)];
    const auto run = std::upper_bound(runs_.begin() + std::ptrdiff_t(front_), runs_.end(), index,
                                      [](long long i, const TRun &r) { return i < r.First; });
    return std::prev(run)->Time(index);
}

long long TTimeRing::FirstAtOrAfter(double time, long long from) const
{
    // Gallop to a value at or after time, then halve what lies between.
    long long low = from, high = from, step = 1;
    while (high < pushed_ && At(high) < time) {
        low = high + 1;
        high = std::min(pushed_, high + step);
        step *= 2;
    }
    while (low < high) {
        const long long middle = low + (high - low) / 2;
        if (At(middle) < time)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

TTimeRing TTimeRing::Resized(int length) const
{
    TTimeRing ring(length);
    ring.first_ = ring.pushed_ = std::max(Oldest(), pushed_ - ring.length_);
    if (Irregular())
        ring.MakeRaw();  // irregular here, irregular there: no runs to grow on the way
    for (long long index = ring.first_; index < pushed_; ++index)
        ring.Push(At(index));
    return ring;
}

std::size_t TTimeRing::Bytes() const
{
    return sizeof(*this) + raw_.capacity() * sizeof(double) + runs_.capacity() * sizeof(TRun);
}

}  // namespace Kymoline
