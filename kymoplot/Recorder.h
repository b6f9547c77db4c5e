#pragma once

#include "LineParser.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Kymoplot {

// Appends every value received to a CSV file, as rows "time,channel,value":
// the time in seconds since the start with microseconds, the channel's name
// (or its index while it has none), the value as the shortest text that
// reads back as the same double. Rows gather in a buffer and reach the file
// when it fills, on Flush() and on Close(). When the file refuses a write (a
// full disk), it is cut back to its last whole row and recording stops: the
// values not written then and after are counted. Used on one thread at a time.
class TRecorder {
public:
    TRecorder() = default;
    TRecorder(const TRecorder &) = delete;
    TRecorder &operator=(const TRecorder &) = delete;
    ~TRecorder() { Close(); }

    // Opens path for appending (made if missing; a new or empty file gets the
    // header row first). False, with Error() saying why, when it cannot.
    bool Open(const std::string &path);
    bool IsOpen() const { return fd_ >= 0; }
    void Name(int channel, std::string_view name);
    void Write(std::uint64_t microseconds, std::span<const TLineValue> values);
    // The same at a time in seconds (a device's), written as the shortest
    // text that reads back as it.
    void WriteAt(double seconds, std::span<const TLineValue> values);
    // Writes out what the buffer holds; false when the file refuses it, or
    // has refused before.
    bool Flush();
    bool Close();
    // Why the file could not be opened or written; empty when all is well.
    const std::string &Error() const { return error_; }
    // Values given to Write that are not in the file, since recording stopped.
    std::uint64_t NotRecorded() const { return notRecorded_; }

private:
    void WriteRows(std::string_view stamp, std::span<const TLineValue> values);
    static constexpr std::size_t FlushBytes = std::size_t(1) << 20;

    void Stop(int error, std::size_t written);

    int fd_ = -1;
    bool stopped_ = false;
    std::uint64_t size_ = 0;  // the file's length, rows written so far
    std::uint64_t notRecorded_ = 0;
    std::string path_;
    std::string buffer_;
    std::string error_;
    std::array<std::string, TLineParser::MaxChannels> channels_;  // each channel's field, quoted as needed
};

}  // namespace Kymoplot
