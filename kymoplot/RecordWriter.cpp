/*
 * Writes buffers of rows to a file descriptor on a separate thread. Hand() queues a filled buffer
 * in waiting_ and gives back a used one from spare_; Run() writes the front buffer through
 * WriteOut() without holding the lock, then recycles it. A failed write goes to Stop(), after
 * which Run() only counts the rows it is handed. lock_ guards the queues, flags, count and error
 * text, while size_ belongs to the writing thread alone.
 */
#include "RecordWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace Kymoplot {

char *TRecordWriter::TRows::Room(std::size_t more)
{
    if (Capacity - Size < more) {
        // Doubling keeps the copying rare, and the first request, however small, gets 64 KiB.
        // Pointers from an earlier call die here. Size stays as it was: the caller raises it after
        // filling the room.
        const std::size_t capacity = std::max({Size + more, Capacity * 2, std::size_t(64) << 10});
        std::unique_ptr<char[]> data(new char[capacity]);
        if (Size > 0)
            std::memcpy(data.get(), Data.get(), Size);
        Data = std::move(data);
        Capacity = capacity;
    }
    return Data.get() + Size;
}

TRecordWriter::TRecordWriter(int fd, std::uint64_t size, std::string path)
    : fd_(fd), size_(size), path_(std::move(path)), thread_([this] { Run(); })
{
}

TRecordWriter::~TRecordWriter()
{
    {
        const std::lock_guard lock(lock_);
        // Set under the lock, so that Run() cannot miss it between testing its condition and going
        // to sleep. Run() still empties the queue before it returns.
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TRecordWriter::Hand(TRows &rows)
{
    if (rows.Size == 0)
        return;
    std::unique_lock lock(lock_);
    // The buffer being written counts too, as it stays in the queue until done: one in writing and
    // three behind it make the caller wait.
    changed_.wait(lock, [this] { return waiting_.size() < MostWaiting; });
    waiting_.push_back(std::move(rows));
    // Moving empties Data but leaves Size and Capacity at their old numbers; without this reset
    // Room() would hand out space that is gone.
    rows = {};
    if (!spare_.empty()) {
        rows = std::move(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
}

bool TRecordWriter::Wait()
{
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this] { return waiting_.empty(); });
    return !stopped_;
}

bool TRecordWriter::Stopped() const
{
    const std::lock_guard lock(lock_);
    return stopped_;
}

std::uint64_t TRecordWriter::NotWritten() const
{
    const std::lock_guard lock(lock_);
    return notWritten_;
}

std::string TRecordWriter::Error() const
{
    const std::lock_guard lock(lock_);
    return error_;
}

void TRecordWriter::Run()
{
    pthread_setname_np(pthread_self(), "record");  // for top and a debugger
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
        if (waiting_.empty())
            return;
        // References into a deque stay valid while the other end grows.
        TRows &rows = waiting_.front();
        if (stopped_) {
            notWritten_ += std::uint64_t(std::count(rows.Data.get(), rows.Data.get() + rows.Size, '\n'));
        } else {
            // Writing unlocked lets Hand() queue more meanwhile. The front stays put, since only
            // this thread removes it.
            lock.unlock();
            WriteOut(rows);
            lock.lock();
        }
        rows.Size = 0;
        spare_.push_back(std::move(rows));
        // Removed only after the write, so an empty queue tells Wait() that everything has been
        // dealt with.
        waiting_.pop_front();
        changed_.notify_all();
    }
}

void TRecordWriter::WriteOut(const TRows &rows)
{
    std::size_t done = 0;
    while (done < rows.Size) {
        const ssize_t written = ::write(fd_, rows.Data.get() + done, rows.Size - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it is reported as a full disk rather than
        // tried forever.
        if (written <= 0) {
            Stop(rows, written < 0 ? errno : ENOSPC, done);
            return;
        }
        done += std::size_t(written);
    }
    size_ += rows.Size;
}

// The file took written bytes of rows: what lies after the last whole row
// among them is cut off again (a number cut short would read back as
// another), and the rows that did not reach the file are counted.
void TRecordWriter::Stop(const TRows &rows, int error, std::size_t written)
{
    // If "1,a,5\n2,a,73\n" stops after 11 bytes, the file ends in "2,a,7": kept falls to 6, the
    // file is cut to its former size plus 6, and one row counts as lost. size_ must not yet
    // include any of this buffer.
    const char *begin = rows.Data.get();
    std::size_t kept = written;
    while (kept > 0 && begin[kept - 1] != '\n')
        --kept;
    size_ += kept;
    std::string cut;
    if (written > kept && ::ftruncate(fd_, off_t(size_)) != 0)
        cut = std::string(" (its last row is cut short: ") + std::strerror(errno) + ")";
    const auto lost = std::uint64_t(std::count(begin + kept, begin + rows.Size, '\n'));
    std::string why = "recording stopped: writing to " + path_ + " failed: " + std::strerror(error) + cut;
    // Taken here because WriteOut() runs unlocked; a caller that held the lock would block itself.
    const std::lock_guard lock(lock_);
    stopped_ = true;
    notWritten_ += lost;
    error_ = std::move(why);
}

}  // namespace Kymoplot
