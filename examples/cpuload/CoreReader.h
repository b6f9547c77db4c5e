#pragma once

#include "CoreLoad.h"

#include <kymoline/KymolineFeed.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Reads /proc/stat on a thread of its own, once an interval, and pushes each
// core's load since the reading before into the chart's feed (channel n for
// core n): the window's thread never waits for the file. Stops, promptly,
// when it goes.
class TCoreReader {
public:
    TCoreReader(std::shared_ptr<Kymoline::TKymolineFeed> feed, std::chrono::milliseconds interval);
    ~TCoreReader();
    TCoreReader(const TCoreReader &) = delete;
    TCoreReader &operator=(const TCoreReader &) = delete;

private:
    void Run(std::stop_token stop);

    std::shared_ptr<Kymoline::TKymolineFeed> feed_;
    std::chrono::milliseconds interval_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread thread_;  // last: it starts once the rest is there
};
