#pragma once

#include <kymoline/Export.h>
#include <kymoline/KymolineClock.h>

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kymoline {

// A way into a chart for one producer thread: values go into a bounded ring
// that the chart's thread empties once a frame. A push never blocks and, once
// the feed is open, never allocates; when the ring is full, or the chart is
// gone, the value is counted as dropped and the push returns false, so
// nothing is ever lost without a count. Several feeds may be open at once, a
// thread each. A feed outlives its chart safely; dropping the last reference
// closes it (the chart takes what it still holds first).
//
// Every value carries a time: Push and PushRow stamp it with the chart's
// clock when pushed (not when the chart takes it); PushAt and PushRowAt take
// the device's own time, in seconds, which the chart refuses (and counts)
// when it is not finite or lies before the channel's newest.
class KYMOLINE_EXPORT TKymolineFeed {
public:
    // A value's time as the chart takes it.
    struct TTime {
        double Seconds = 0;
        bool Given = false;   // the device's time; else stamped by the feed
        bool Clears = false;  // not a value: the channel forgets those before (ClearChannel)
    };

    static constexpr int MaxChannels = 64;
    static constexpr std::size_t DefaultCapacity = std::size_t(1) << 20;  // values
    static constexpr std::size_t MaxCapacity = std::size_t(1) << 28;      // 4.5 GB of ring

    // Made by the chart (OpenFeed); capacity is rounded up to a power of two
    // (from 2 to MaxCapacity).
    explicit TKymolineFeed(std::size_t capacity = DefaultCapacity, TKymolineClock clock = {});
    TKymolineFeed(const TKymolineFeed &) = delete;
    TKymolineFeed &operator=(const TKymolineFeed &) = delete;

    // Appends value to channel (0 to MaxChannels - 1; the chart adds the
    // channels up to it). NaN stands for no value: a gap in the trace.
    bool Push(int channel, double value) { return Put(channel, value, clock_.Now(), 0); }
    bool PushAt(int channel, double time, double value) { return Put(channel, value, time, GivenTime); }
    // Value i to channel i, all of them or (ring full, more than MaxChannels
    // values) none; an empty row does nothing.
    bool PushRow(std::span<const double> values) { return PutRow(values, clock_.Now(), 0); }
    bool PushRowAt(double time, std::span<const double> values) { return PutRow(values, time, GivenTime); }
    // Channel forgets the values pushed before this call (in order with
    // them): its trace starts anew. It takes a slot, like a value.
    bool ClearChannel(int channel) { return Put(channel, std::nan(""), 0, ClearsChannel); }
    // Whether count more values would fit now, on the producer's thread. A
    // producer that must lose nothing waits for room before it pushes.
    bool HasRoom(std::size_t count) { return Room(head_.load(std::memory_order_relaxed), count); }
    // Names a channel (its menu item, the CSV's header), from any thread.
    void SetCaption(int channel, const QString &caption);
    // Values refused: a full ring, a channel out of range, a closed feed;
    // after the chart has gone also what it had not taken yet.
    quint64 Dropped() const;
    std::size_t Capacity() const { return mask_ + 1; }

    // The chart's side, on its thread.
    // Hands every value pushed so far to take(channel, value, time) (or
    // take(channel, value), which is not handed the channels cleared), in order, after
    // the captions set so far to caption(channel, text). Each value and
    // caption is handed over once, even when take or caption throws: the one
    // that threw is counted as dropped (a caption is simply lost), and the
    // next call goes on after it.
    template <class Take, class Caption> std::size_t Drain(Take &&take, Caption &&caption)
    {
        if (captionsPending_.exchange(false, std::memory_order_acquire)) {
            std::vector<std::pair<int, QString>> captions;
            {
                const std::lock_guard lock(captionLock_);
                captions.swap(captions_);
            }
            std::size_t i = 0;
            try {
                for (; i < captions.size(); ++i)
                    caption(captions[i].first, captions[i].second);
            } catch (...) {
                RequeueCaptions(captions, i + 1);
                throw;
            }
        }
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        std::uint64_t i = tail;
        try {
            for (; i != head; ++i) {
                const std::uint8_t channel = channels_[i & mask_];
                if constexpr (std::is_invocable_v<Take &, int, double, TTime>)
                    take(int(channel & ChannelBits), values_[i & mask_],
                         TTime{times_[i & mask_], (channel & GivenTime) != 0, (channel & ClearsChannel) != 0});
                else if ((channel & ClearsChannel) == 0)
                    take(int(channel & ChannelBits), values_[i & mask_]);
            }
        } catch (...) {
            Drop(1);
            tail_.store(i + 1, std::memory_order_release);
            throw;
        }
        tail_.store(head, std::memory_order_release);
        return std::size_t(head - tail);
    }
    // Values the chart took but could not keep (no memory for their
    // channel): counted as dropped.
    void DropTaken(quint64 count) { Drop(count); }
    // The chart has gone: what the ring holds is dropped, and so is any push.
    void Close() { closed_.store(true, std::memory_order_release); }
    bool Closed() const { return closed_.load(std::memory_order_acquire); }

private:
    // A slot's channel byte: the channel, whether the time is the device's,
    // and whether the slot clears the channel rather than holds a value.
    static constexpr std::uint8_t ChannelBits = 0x3f, ClearsChannel = 0x40, GivenTime = 0x80;
    static_assert(MaxChannels - 1 <= ChannelBits);
    bool Put(int channel, double value, double time, std::uint8_t given)
    {
        if (channel < 0 || channel >= MaxChannels || closed_.load(std::memory_order_relaxed))
            return Drop(1);
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        if (!Room(head, 1))
            return Drop(1);
        values_[head & mask_] = value;
        times_[head & mask_] = time;
        channels_[head & mask_] = std::uint8_t(channel) | given;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool PutRow(std::span<const double> values, double time, std::uint8_t given);
    bool Room(std::uint64_t head, std::uint64_t count)
    {
        if (head - cachedTail_ + count <= Capacity())
            return true;
        cachedTail_ = tail_.load(std::memory_order_acquire);
        return head - cachedTail_ + count <= Capacity();
    }
    void RequeueCaptions(std::vector<std::pair<int, QString>> &captions, std::size_t from);
    bool Drop(quint64 count)
    {
        dropped_.fetch_add(count, std::memory_order_relaxed);
        return false;
    }

    // The ring's arrays are zeroed blocks of their own (ZeroedBlock).
    struct TFreeBlock {
        void operator()(void *block) const noexcept;
    };
    template <class T> static std::unique_ptr<T[], TFreeBlock> ZeroedArray(std::size_t count)
    {
        return std::unique_ptr<T[], TFreeBlock>(static_cast<T *>(ZeroedBlock(count * sizeof(T))));
    }
    static void *ZeroedBlock(std::size_t bytes);

    std::size_t mask_;
    TKymolineClock clock_;
    std::unique_ptr<double[], TFreeBlock> values_;
    std::unique_ptr<double[], TFreeBlock> times_;
    std::unique_ptr<std::uint8_t[], TFreeBlock> channels_;
    // The producer's and the chart's counters on lines of their own.
    alignas(64) std::atomic<std::uint64_t> head_{0};
    std::uint64_t cachedTail_ = 0;  // the producer's last look at tail_
    alignas(64) std::atomic<std::uint64_t> tail_{0};
    alignas(64) std::atomic<quint64> dropped_{0};
    std::atomic<bool> closed_{false};
    std::atomic<bool> captionsPending_{false};
    std::mutex captionLock_;
    std::vector<std::pair<int, QString>> captions_;
};

}  // namespace Kymoline
