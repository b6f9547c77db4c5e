#pragma once

#include <kymoline/private/Extent.h>
#include <kymoline/private/Moments.h>
#include <kymoline/private/TimeRing.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace Kymoline {

// The chart's per-channel state: the last Length() values of each channel and
// a visibility flag per channel. Channel 0 exists from the start (zeros,
// visible); further channels are added one at a time, in order.
//
// A value is a double: an integer point is stored exactly, and NaN stands for
// "no value here" (a gap in the trace, an empty cell in the CSV).
//
// Each row is a ring: a new value takes the oldest one's place, so a point
// costs the same for a history of a million values as for a hundred. To a
// reader the row is still slots 1 (the oldest) to Length() (the newest).
// Each row also knows how many of its slots hold values it received: the
// others hold the zeros it started with. Every received value has a time in
// seconds (its row's TTimeRing), and a row's times never go back.
class TChannelHistory {
public:
    static constexpr int DefaultLength = 100;

    TChannelHistory() { AddChannel(); }

    int Length() const { return length_; }
    // Growing adds zeros on the oldest side, as a new channel starts;
    // shrinking drops the oldest values. All rows change or none does: the
    // new rows are built aside, and a failed allocation leaves the old ones.
    void SetLength(int length)
    {
        length = std::max(length, 1);
        std::vector<TRing> rows;
        rows.reserve(rows_.size());
        for (const TRing &ring : rows_) {
            TRing row = NewRing(length);
            row.Times = ring.Times.Resized(length);
            row.Received = std::min(ring.Received, length);
            row.Pushed = ring.Pushed;
            const int kept = std::min(length, length_);
            for (int k = 0; k < kept; ++k)  // the newest `kept`, newest last
                row.Values[static_cast<std::size_t>(length - 1 - k)] = Back(ring, k);
            rows.push_back(std::move(row));
        }
        rows_.swap(rows);
        length_ = length;
    }

    int ChannelCount() const { return int(rows_.size()); }
    int LastChannel() const { return ChannelCount() - 1; }
    // Slots are numbered 1 (oldest) to Length() (newest).
    double Slot(int channel, int slot) const { return Back(rows_[channel], length_ - slot); }
    // The value `back` points before the newest one (0: the newest).
    double Back(int channel, int back) const { return Back(rows_[channel], back); }
    // Values are also numbered from the first one pushed into the row (0)
    // on: the newest is Pushed() - 1, and the zeros a row starts with lie
    // before 0. A row made again (a new length, Clear) has a new RowId().
    long long Pushed(int channel) const { return rows_[channel].Pushed; }
    std::uint64_t RowId(int channel) const { return rows_[channel].Id; }
    double At(int channel, long long index) const { return Back(channel, int(rows_[channel].Pushed - 1 - index)); }
    // Extent() of the values index from to index to - 1.
    TExtent ExtentOf(int channel, long long from, long long to) const
    {
        return Extent(channel, int(rows_[channel].Pushed - to), int(to - from));
    }
    // The count, mean and spread of the finite values index from to index
    // to - 1 (within what the row holds), from a summary of the row made
    // the first time it is asked (which may raise std::bad_alloc) and kept
    // up to date after: a million values cost about as much as a hundred.
    TMoments MomentsOf(int channel, long long from, long long to) const
    {
        const TRing &ring = rows_[channel];
        from = std::max(from, ring.Pushed - ring.Received);
        to = std::min(to, ring.Pushed);
        if (from >= to)
            return {};
        return Summary(ring, ring.Moments, int(ring.Pushed - to), int(to - from));
    }
    // A channel's values from slot 1 to the newest.
    std::vector<double> Values(int channel) const
    {
        std::vector<double> values(static_cast<std::size_t>(length_));
        for (int slot = 1; slot <= length_; ++slot)
            values[static_cast<std::size_t>(slot - 1)] = Slot(channel, slot);
        return values;
    }
    // The times of a channel's received values, numbered as its values.
    const TTimeRing &Times(int channel) const { return rows_[channel].Times; }
    // How many of the newest slots hold values the channel received (the
    // rest hold the zeros it started with).
    int Received(int channel) const { return rows_[channel].Received; }
    bool SlotReceived(int channel, int slot) const { return slot > length_ - rows_[channel].Received; }
    bool Visible(int channel) const { return visible_[channel]; }
    void SetVisible(int channel, bool visible) { visible_[channel] = visible; }

    // Adds channel LastChannel() + 1 with a row of zeros, visible.
    void AddChannel()
    {
        visible_.reserve(visible_.size() + 1);  // so that the row is never added without its flag
        rows_.push_back(NewRing(length_));
        visible_.push_back(true);
    }

    // Channel index forgets its values: a row of zeros again, with a new
    // RowId(), its visibility kept. The new row is made first, so a failed
    // allocation changes nothing.
    void ClearChannel(int index)
    {
        TRing row = NewRing(length_);
        rows_[index] = std::move(row);
    }

    // Back to one channel of zeros, visible, at the same length.
    void Clear()
    {
        std::vector<TRing> rows;
        rows.push_back(NewRing(length_));
        rows_.swap(rows);
        visible_.assign(1, true);
    }

    // The oldest value drops out; value becomes the newest, at time. A time
    // that is not finite or lies before the channel's newest stores nothing
    // and returns false.
    bool Push(int channel, double value, double time)
    {
        TRing &ring = rows_[channel];
        if (!ring.Times.Push(time))
            return false;
        ring.Values[static_cast<std::size_t>(ring.Oldest)] = value;
        if (++ring.Oldest == length_)
            ring.Oldest = 0;
        ring.Received = std::min(ring.Received + 1, length_);
        ++ring.Pushed;
        ring.Extents.Written(length_);
        ring.Moments.Written(length_);
        return true;
    }

    // The least and greatest finite values of `count` values from `back`
    // back toward the older ones (NaN and infinities left out). Looked up in
    // a summary of the row, so a range of a million values costs about as
    // much as a range of a hundred.
    TExtent Extent(int channel, int back, int count) const
    {
        const TRing &ring = rows_[channel];
        return Summary(ring, ring.Extents, back, count);
    }

private:
    struct TRing {
        std::vector<double> Values;
        TTimeRing Times{1};
        int Oldest = 0;    // where slot 1 lies in Values
        int Received = 0;  // newest slots that hold received values
        TExtentTree Extents;
        TBlockTree<TMoments> Moments;  // made when first asked
        long long Pushed = 0;  // values pushed into this row since it was made
        std::uint64_t Id = NewRowId();
    };
    // A row that could only be copied would make every new channel copy all
    // the others' values.
    static_assert(std::is_nothrow_move_constructible_v<TRing>);
    // A row of zeros with all the memory it will need: its extents too, so
    // that a chart that could make a channel can also draw it.
    static TRing NewRing(int length)
    {
        TRing ring;
        ring.Values.assign(static_cast<std::size_t>(length), 0.0);
        ring.Times = TTimeRing(length);
        ring.Extents.Reserve(length);
        return ring;
    }
    static std::uint64_t NewRowId()
    {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
    // What tree summarises of count values from back toward the older ones.
    template <class TSummary>
    TSummary Summary(const TRing &ring, const TBlockTree<TSummary> &tree, int back, int count) const
    {
        count = std::min(count, length_ - back);
        if (count <= 0)
            return {};
        tree.Update(ring.Values, ring.Oldest);
        // Positions in the ring of the newest and the oldest value asked for.
        long long last = ring.Oldest - 1 - back;
        if (last < 0)
            last += length_;
        const long long first = last - count + 1;
        if (first >= 0)
            return tree.Of(ring.Values, first, last + 1);
        TSummary summary = tree.Of(ring.Values, 0, last + 1);
        summary.Add(tree.Of(ring.Values, first + length_, length_));
        return summary;
    }
    double Back(const TRing &ring, int back) const
    {
        int at = ring.Oldest - 1 - back;  // the newest lies just before the oldest
        if (at < 0)
            at += length_;
        return ring.Values[static_cast<std::size_t>(at)];
    }

    int length_ = DefaultLength;
    std::vector<TRing> rows_;
    std::vector<bool> visible_;
};

}  // namespace Kymoline
