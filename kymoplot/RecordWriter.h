#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kymoplot {

// Writes a record's rows to its file on a thread of its own, so that the
// reader of a fast stream formats the next rows while the disk takes these.
// Buffers are written whole, in the order handed over; when a few wait, the
// hand-over waits too (a disk slower than the stream slows the reader, it
// loses nothing). When the file refuses a write (a full disk), it is cut
// back to its last whole row and nothing more is written: the rows not
// written then and after are counted. Handed rows from one thread at a time.
class TRecordWriter {
public:
    // Bytes of rows, filled in place: growing it leaves the new room as it
    // is, not zeroed, as std::string would.
    struct TRows {
        std::unique_ptr<char[]> Data;
        std::size_t Size = 0;
        std::size_t Capacity = 0;
        // Room for at least more bytes after Size; raises std::bad_alloc.
        char *Room(std::size_t more);
    };

    // fd: open for appending, size bytes long; stays open (its owner closes it).
    TRecordWriter(int fd, std::uint64_t size, std::string path);
    TRecordWriter(const TRecordWriter &) = delete;
    TRecordWriter &operator=(const TRecordWriter &) = delete;
    // Writes what it was handed, then ends its thread.
    ~TRecordWriter();

    // Takes rows (whole rows, each ending with "\n") to write, and leaves
    // an empty buffer, with any room a written one had, in their place.
    void Hand(TRows &rows);
    // Waits until everything handed over is written; false when the file
    // has refused a write.
    bool Wait();
    // Whether the file has refused a write (nothing handed is written since).
    bool Stopped() const;
    // Rows handed over that are not in the file.
    std::uint64_t NotWritten() const;
    // Why writing stopped; empty while all is well.
    std::string Error() const;

private:
    void Run();
    void WriteOut(const TRows &rows);
    void Stop(const TRows &rows, int error, std::size_t written);

    static constexpr std::size_t MostWaiting = 4;

    const int fd_;
    std::uint64_t size_;  // the file's length: the rows written so far (the writer's thread)
    const std::string path_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<TRows> waiting_;   // the front one is written while it stands there
    std::vector<TRows> spare_;    // written buffers, kept for their room
    bool ending_ = false;
    bool stopped_ = false;
    std::uint64_t notWritten_ = 0;
    std::string error_;
    std::thread thread_;  // last: starts once the rest is there
};

}  // namespace Kymoplot
