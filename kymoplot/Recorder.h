#pragma once

#include "LineParser.h"
#include "RecordWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Kymoplot {

// Appends every value received to a CSV file, as rows "time,channel,value"
// (of several sources, "time,source,channel,value"): the time in seconds
// since the start with microseconds, the source's short name, the
// channel's name (or its index while it has none), the value as the shortest text that
// reads back as the same double. Rows gather in a buffer, which a thread of
// the recorder's own writes out when it fills, while the next one fills; on
// Flush() and on Close() all is written before they return. When the file
// refuses a write (a full disk), it is cut back to its last whole row and
// recording stops: the values not written then and after are counted. Used
// on one thread at a time.
class TRecorder {
public:
    TRecorder() = default;
    TRecorder(const TRecorder &) = delete;
    TRecorder &operator=(const TRecorder &) = delete;
    ~TRecorder() { Close(); }

    // Opens path for appending (made if missing; a new or empty file gets the
    // header row first), with a source column when sources is true. False,
    // with Error() saying why, when it cannot, or when the file is a record
    // with the other header (its rows would no longer read back).
    bool Open(const std::string &path, bool sources = false);
    bool IsOpen() const { return fd_ >= 0; }
    // Channel's name, and the source it comes from (empty: the only one);
    // without a source column, a source's name follows the channel's after
    // an '@'.
    void Name(int channel, std::string_view name, std::string_view source = {});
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
    std::uint64_t NotRecorded() const;

private:
    void WriteRows(std::string_view stamp, std::span<const TLineValue> values);
    static constexpr std::size_t FlushBytes = std::size_t(1) << 20;

    int fd_ = -1;
    bool sources_ = false;  // the rows have a source column
    bool stopped_ = false;  // as the writer said when last asked
    std::uint64_t notRecorded_ = 0;  // values not handed to the writer, once it stopped
    std::string path_;
    std::unique_ptr<TRecordWriter> writer_;
    TRecordWriter::TRows rows_;
    std::string error_;
    std::array<std::string, TLineParser::MaxChannels> channels_;  // each channel's field, quoted as needed
    struct TRowStart {
        std::string Text;          // "stamp,channel,"
        std::uint64_t Version = 0;  // the stamp it was made with; 0: none
    };
    std::array<TRowStart, TLineParser::MaxChannels> starts_;
    std::string stamp_;               // the last rows' stamp, with its comma
    std::uint64_t stampVersion_ = 0;  // counts the stamps met
    static constexpr std::uint64_t NoMicroseconds = ~std::uint64_t(0);
    std::uint64_t stampMicroseconds_ = NoMicroseconds;  // what stamp_ says, when Write() made it
};

}  // namespace Kymoplot
