#pragma once

#include <algorithm>
#include <array>
#include <vector>

// The chart's per-channel state: a row of the last 100 values and a
// visibility flag per channel. Channel 0 exists from the start (zeros,
// visible); further channels are added one at a time, in order.
class TChannelHistory {
public:
    static constexpr int SlotCount = 100;
    using TRow = std::array<int, SlotCount>;  // [0] is slot 1, the oldest value

    int ChannelCount() const { return int(rows_.size()); }
    int LastChannel() const { return ChannelCount() - 1; }
    const TRow &Row(int channel) const { return rows_[channel]; }
    // Slots are numbered 1 (oldest) to 100 (newest).
    int Slot(int channel, int slot) const { return rows_[channel][slot - 1]; }
    bool Visible(int channel) const { return visible_[channel]; }
    void SetVisible(int channel, bool visible) { visible_[channel] = visible; }

    // Adds channel LastChannel() + 1 with a row of zeros, visible.
    void AddChannel()
    {
        rows_.emplace_back();
        visible_.push_back(true);
    }

    // The oldest value drops out; value becomes the newest.
    void Push(int channel, int value)
    {
        TRow &row = rows_[channel];
        std::copy(row.begin() + 1, row.end(), row.begin());
        row.back() = value;
    }

private:
    std::vector<TRow> rows_ = {TRow{}};
    std::vector<bool> visible_ = {true};
};
