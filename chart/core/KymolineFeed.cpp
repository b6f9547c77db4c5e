#include "KymolineFeed.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Kymoline {

// Zeroed, so that its pages are the process's before the first push. A
// large ring is asked for in huge pages where the system gives them on
// request: faulting in 4 KiB at a time costs more than zeroing the memory,
// and would delay a chart's first values.
void *TKymolineFeed::ZeroedBlock(std::size_t bytes)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const bool huge = bytes >= HugePage;
    void *block = nullptr;
    if (posix_memalign(&block, huge ? HugePage : alignof(std::max_align_t), std::max<std::size_t>(bytes, 1)) != 0)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (huge)
        madvise(block, bytes & ~(HugePage - 1), MADV_HUGEPAGE);  // advice only: refused, the pages are small
#endif
    std::memset(block, 0, bytes);
    return block;
}

void TKymolineFeed::TFreeBlock::operator()(void *block) const noexcept
{
    std::free(block);
}

TKymolineFeed::TKymolineFeed(std::size_t capacity, TKymolineClock clock)
    : mask_(std::bit_ceil(std::clamp<std::size_t>(capacity, 2, MaxCapacity)) - 1), clock_(clock),
      values_(ZeroedArray<double>(mask_ + 1)), times_(ZeroedArray<double>(mask_ + 1)),
      channels_(ZeroedArray<std::uint8_t>(mask_ + 1))
{
}

bool TKymolineFeed::PutRow(std::span<const double> values, double time, std::uint8_t given)
{
    if (values.empty())
        return true;
    if (values.size() > std::size_t(MaxChannels) || closed_.load(std::memory_order_relaxed))
        return Drop(values.size());
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (!Room(head, values.size()))
        return Drop(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values_[(head + i) & mask_] = values[i];
        times_[(head + i) & mask_] = time;
        channels_[(head + i) & mask_] = std::uint8_t(i) | given;
    }
    head_.store(head + values.size(), std::memory_order_release);
    return true;
}

void TKymolineFeed::SetCaption(int channel, const QString &caption)
{
    if (channel < 0 || channel >= MaxChannels || Closed())
        return;  // a chart that has gone takes no more names: none pile up
    const std::lock_guard lock(captionLock_);
    captions_.emplace_back(channel, caption);
    captionsPending_.store(true, std::memory_order_release);
}

// The captions after one that threw go before any set since, in order.
void TKymolineFeed::RequeueCaptions(std::vector<std::pair<int, QString>> &captions, std::size_t from)
{
    if (from >= captions.size())
        return;
    const std::lock_guard lock(captionLock_);
    captions_.insert(captions_.begin(), std::make_move_iterator(captions.begin() + std::ptrdiff_t(from)),
                     std::make_move_iterator(captions.end()));
    captionsPending_.store(true, std::memory_order_release);
}

quint64 TKymolineFeed::Dropped() const
{
    quint64 dropped = dropped_.load(std::memory_order_relaxed);
    if (Closed())  // the chart takes nothing more: what the ring holds is lost
        dropped += head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    return dropped;
}

}  // namespace Kymoline
