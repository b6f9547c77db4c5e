/*
 * Holds a chart's open feeds and one frame timer: opening, letting go and the clock flag all end
 * in RunTimer, which starts or stops it.
 */
#include "FeedSet.h"

#include <QTimer>

namespace Kymoline {

TFeedSet::~TFeedSet()
{
    // A producer may still hold a feed, which would otherwise go on accepting pushes.
    for (const std::shared_ptr<TKymolineFeed> &feed : feeds_)
        feed->Close();
}

std::shared_ptr<TKymolineFeed> TFeedSet::Open(std::size_t capacity, TKymolineClock clock)
{
    auto feed = std::make_shared<TKymolineFeed>(capacity, clock);
    feeds_.push_back(feed);
    RunTimer();
    return feed;
}

void TFeedSet::SetClockFrames(bool on)
{
    if (on == clockFrames_)
        return;
    clockFrames_ = on;
    RunTimer();
}

// Made when first needed, a child of the owner.
void TFeedSet::RunTimer()
{
    const bool wanted = clockFrames_ || !feeds_.empty();
    if (wanted && !timer_) {
        timer_ = new QTimer(owner_);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, owner_, [this] { frame_(); });
    }
    // Starting an active timer again would put off its next frame.
    if (!timer_ || wanted == timer_->isActive())
        return;
    if (wanted)
        timer_->start(Interval());
    else
        timer_->stop();
}

void TFeedSet::SetFrameRate(int rate)
{
    if (rate == frameRate_)
        return;
    frameRate_ = rate;
    // A stopped timer gets its interval in RunTimer; a rate of 60 gives 17 ms.
    if (timer_ && timer_->isActive())
        timer_->start(Interval());
}

void TFeedSet::LetGoUnheld()
{
    // A count of 1 is this list's own reference.
    std::erase_if(feeds_, [](const std::shared_ptr<TKymolineFeed> &feed) { return feed.use_count() == 1; });
    RunTimer();
}

}  // namespace Kymoline
