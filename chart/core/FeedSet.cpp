#include "FeedSet.h"

#include <QTimer>

namespace Kymoline {

TFeedSet::~TFeedSet()
{
    for (const std::shared_ptr<TKymolineFeed> &feed : feeds_)
        feed->Close();
}

std::shared_ptr<TKymolineFeed> TFeedSet::Open(std::size_t capacity, TKymolineClock clock)
{
    auto feed = std::make_shared<TKymolineFeed>(capacity, clock);
    feeds_.push_back(feed);
    if (!timer_) {
        timer_ = new QTimer(owner_);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, owner_, [this] { frame_(); });
    }
    if (!timer_->isActive())
        timer_->start(Interval());
    return feed;
}

void TFeedSet::SetFrameRate(int rate)
{
    if (rate == frameRate_)
        return;
    frameRate_ = rate;
    if (timer_ && timer_->isActive())
        timer_->start(Interval());
}

void TFeedSet::LetGoUnheld()
{
    std::erase_if(feeds_, [](const std::shared_ptr<TKymolineFeed> &feed) { return feed.use_count() == 1; });
    if (feeds_.empty() && timer_)
        timer_->stop();
}

}  // namespace Kymoline
