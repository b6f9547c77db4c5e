/*
 * Turns successive readings of /proc/stat into load points on a worker thread. Run names the
 * channels from its first reading, then after each wait pushes the load since the reading before.
 */
#include "CoreReader.h"

#include <QString>
#include <fstream>
#include <sstream>

namespace {

std::vector<TCoreTimes> ReadCoreTimes()
{
    std::ifstream stat("/proc/stat");
    std::stringstream text;
    // If the file cannot be opened, the text stays empty and no cores come back.
    text << stat.rdbuf();
    return ParseCoreTimes(text.str());
}

}  // namespace

TCoreReader::TCoreReader(std::shared_ptr<Kymoline::TKymolineFeed> feed, std::chrono::milliseconds interval)
    : feed_(std::move(feed)), interval_(interval), thread_([this](std::stop_token stop) { Run(stop); })
{
}

TCoreReader::~TCoreReader()
{
    thread_.request_stop();  // wakes the wait below
    thread_.join();
}

void TCoreReader::Run(std::stop_token stop)
{
    std::vector<TCoreTimes> last = ReadCoreTimes();
    for (std::size_t core = 0; core < last.size(); ++core)
        feed_->SetCaption(int(core), QStringLiteral("CPU %1").arg(core));
    std::unique_lock lock(lock_);
    while (!wake_.wait_for(lock, stop, interval_, [] { return false; })) {
        const std::vector<TCoreTimes> now = ReadCoreTimes();
        // Bounded by both readings, since the number of cores listed may differ between them.
        for (std::size_t core = 0; core < now.size() && core < last.size(); ++core)
            feed_->Push(int(core), LoadPercent(last[core], now[core]));
        last = now;
    }
}
