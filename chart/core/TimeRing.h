#pragma once

#include <kymoline/Export.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kymoline {

// The times of a channel's newest Length() values, in seconds, beside its
// value ring and numbered as its values are (from the first pushed, 0, on).
// Times never go back: a NaN, an infinity or a time before the newest is
// refused and changes nothing; equal times are kept, in order.
//
// A device that reports at a steady rate costs next to nothing: times are
// kept as runs of a start and a step, and a run grows only while it gives
// the pushed time exactly, so every time comes back bit for bit. A run
// counts in decimal ticks where it can ((ticks + k * step) / 10^d: the
// times a device prints, such as 12.345, are the nearest doubles to such
// quotients, which a sum of doubles misses by an ulp now and then), else in
// doubles (start + k * step). Once the runs would cost more than 4 bytes a
// value (irregular times), the ring keeps a double per value instead, for
// the rest of its life.
class KYMOLINE_EXPORT TTimeRing {
public:
    explicit TTimeRing(int length) : length_(length < 1 ? 1 : length) {}

    int Length() const { return length_; }
    long long Pushed() const { return pushed_; }
    // The oldest value whose time is kept.
    long long Oldest() const { return pushed_ - length_ > first_ ? pushed_ - length_ : first_; }
    // Whether the ring keeps no time.
    bool Empty() const { return pushed_ == first_; }
    // The newest time; only when the ring is not Empty(). Asked for each
    // value a chart stores, so kept aside rather than worked out of a run.
    double Newest() const { return newest_; }
    // Appends the time of the next value; false, changing nothing, when it
    // is not a finite time at or after the newest. Raises std::bad_alloc,
    // changing nothing, when the times turn irregular and the memory for a
    // double per value is not there.
    bool Push(double time)
    {
        // Inline, the common case of a fast stream: one more value at the
        // newest time, in a run with no step (values that came together).
        if (Runs() > 0) {
            TRun &run = runs_.back();
            if (run.Count > 1 && run.StepTicks == 0 && run.Step == 0 && SameTime(time, newest_)) {
                ++run.Count;
                ++pushed_;
                if (runs_[front_].First + runs_[front_].Count <= Oldest())
                    DropOldRuns();
                return true;
            }
        }
        return PushOther(time);
    }
    // The time of value index, Oldest() <= index < Pushed().
    double At(long long index) const;
    // The first kept value at or after time; Pushed() when there is none.
    long long FirstAtOrAfter(double time) const { return FirstAtOrAfter(time, Oldest()); }
    // The same, looked for from value from on (Oldest() <= from <= Pushed())
    // in steps that double: a few steps when it lies near from.
    long long FirstAtOrAfter(double time, long long from) const;
    // The same times in a ring of another length (the newest that fit),
    // numbered as here. Raises std::bad_alloc, changing nothing.
    TTimeRing Resized(int length) const;
    // Whether the ring keeps a double per value (irregular times).
    bool Irregular() const { return !raw_.empty(); }
    // Memory the ring holds, in bytes.
    std::size_t Bytes() const;

private:
    struct TRun {
        long long First = 0, Count = 0;  // values First to First + Count - 1
        double Start = 0, Step = 0;      // in doubles, when Scale is 0
        long long Ticks = 0, StepTicks = 0;
        double Scale = 0;  // 10^d: in decimal ticks
        double Time(long long index) const
        {
            const long long k = index - First;
            if (k == 0)
                return Start;  // as it came: -0 + 0 would be 0
            return Scale > 0 ? double(Ticks + k * StepTicks) / Scale : Start + double(k) * Step;
        }
        // The time the run would give its next value; false when its ticks would overflow.
        bool Next(double &time) const;
        // Makes a run of one value (start) a run of two, when some step gives end exactly.
        bool SetStep(double end);
    };
    bool PushOther(double time);
    bool Extend(double time);
    void DropOldRuns();
    // Bit for bit: -0 is not 0, so that every time comes back as it went in.
    static bool SameTime(double a, double b)
    {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    }
    std::size_t Runs() const { return runs_.size() - front_; }
    void MakeRaw();

    int length_;
    long long first_ = 0;  // the first value whose time the ring took
    long long pushed_ = 0;
    double newest_ = 0;  // the time of value pushed_ - 1
    // While regular, oldest first from runs_[front_]: a vector (which moves
    // without throwing, so a history's rows move rather than copy when it
    // grows) whose dropped front is cut off once it is half of it.
    std::vector<TRun> runs_;
    std::size_t front_ = 0;
    std::vector<double> raw_;  // once irregular: value i's time at i % length_
};

}  // namespace Kymoline
