#pragma once

#include <kymoline/KymolineFeed.h>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTimer;

namespace Kymoline {

// A chart's open feeds and the frame timer that has them emptied: FrameRate
// times a second while any feed is open or the picture runs on the clock,
// stopped when neither is so. Closing the set closes every feed: a producer's later pushes are
// refused and counted.
class TFeedSet {
public:
    // frame: what the chart does each frame (take what the feeds hold).
    TFeedSet(QObject *owner, std::function<void()> frame) : owner_(owner), frame_(std::move(frame)) {}
    ~TFeedSet();
    TFeedSet(const TFeedSet &) = delete;
    TFeedSet &operator=(const TFeedSet &) = delete;

    std::shared_ptr<TKymolineFeed> Open(std::size_t capacity, TKymolineClock clock);
    int FrameRate() const { return frameRate_; }  // 60
    // Frames a second, at least 1 (the chart checks the range).
    void SetFrameRate(int rate);
    template <class Each> void ForEach(Each &&each) const
    {
        for (const std::shared_ptr<TKymolineFeed> &feed : feeds_)
            each(feed.get());
    }
    // Lets go of the feeds nobody else holds any more (emptied by now).
    void LetGoUnheld();
    // Whether frames run with no feed open (a picture on the clock).
    void SetClockFrames(bool on);

private:
    int Interval() const { return (1000 + frameRate_ - 1) / frameRate_; }  // never more often than FrameRate
    void RunTimer();

    QObject *owner_;
    std::function<void()> frame_;
    int frameRate_ = 60;
    std::vector<std::shared_ptr<TKymolineFeed>> feeds_;
    bool clockFrames_ = false;
    QTimer *timer_ = nullptr;  // made with the first feed, a child of the owner
};

}  // namespace Kymoline
