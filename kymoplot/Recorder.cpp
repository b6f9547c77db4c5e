/*
 * Formats values as CSV rows and hands them to a TRecordWriter in large buffers. Open() checks an
 * existing file's header, starts the writer and resets the channel names, so Name() has to follow
 * it. Write() and WriteAt() turn a time into a stamp, and WriteRows() puts the cached
 * "stamp,name," before each value in rows_. Full buffers go out as they fill, the rest on Flush()
 * or Close(). Once stopped_ is set, values are only counted.
 */
#include "Recorder.h"

#include "RecordReader.h"
#include "ValueText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kymoplot {

namespace {

// A CSV field (RFC 4180): quoted when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text)
{
    // Plain text passes unchanged; a,b becomes "a,b" and a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

// Copies n bytes: a short text (most fields of a row) in two overlapping
// moves of a fixed size rather than a call that sizes it up first.
inline char *Put(char *out, const char *from, std::size_t n)
{
    // For 12 bytes, the first 8 and the last 8 are copied, so bytes 4 to 7 are written twice with
    // the same content. Nothing past n is touched, and the end of the copy is returned for the
    // next one.
    if (n >= 16 && n <= 32) {
        std::memcpy(out, from, 16);
        std::memcpy(out + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = from[k];
    } else {
        std::memcpy(out, from, n);
    }
    return out + n;
}

}  // namespace

bool TRecorder::Open(const std::string &path, bool sources)
{
    Close();
    path_ = path;
    sources_ = sources;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = "cannot record to " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A pipe or a device has no length to go by: it counts as size 0, and gets neither the header
    // check nor a header.
    const bool regular = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    const std::uint64_t size = regular ? std::uint64_t(info.st_size) : 0;
    // The headers the reader knows, with their line end.
    const std::string header = std::string(sources ? TRecordReader::SourcesHeader : TRecordReader::Header) + '\n';
    const std::string other = std::string(sources ? TRecordReader::Header : TRecordReader::SourcesHeader) + '\n';
    // Rows of the other shape appended to a record would make it unreadable.
    if (const int reading = size > 0 ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1; reading >= 0) {
        char first[32];
        const ssize_t got = ::pread(reading, first, sizeof first, 0);
        ::close(reading);
        if (got > 0 && std::string_view(first, std::size_t(got)).starts_with(other)) {
            error_ = "cannot record to " + path + ": it is a record of " + (sources ? "one source" : "several sources") +
                     ", and these rows have " + (sources ? "a source column" : "none");
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }
    writer_ = std::make_unique<TRecordWriter>(fd_, size, path);
    if (size == 0 && regular) {
        std::memcpy(rows_.Room(header.size()), header.data(), header.size());
        rows_.Size += header.size();
    }
    // Names from an earlier file are dropped in favour of the index. With sources, channel 0
    // becomes ",0", an empty source and then the name. Version 0 matches no stamp, as
    // stampVersion_ is at least 1 once rows are written.
    for (int i = 0; i < int(channels_.size()); ++i) {
        channels_[std::size_t(i)] = std::to_string(i);
        if (sources)
            channels_[std::size_t(i)].insert(0, 1, ',');  // no source
        starts_[std::size_t(i)].Version = 0;
    }
    error_.clear();
    stopped_ = false;
    notRecorded_ = 0;
    // Writes the header at once, so that a full disk shows here and not at some later row.
    return Flush();
}

void TRecorder::Name(int channel, std::string_view name, std::string_view source)
{
    if (channel >= 0 && channel < int(channels_.size())) {
        std::string field = name.empty() ? std::to_string(channel) : std::string(name);
        if (sources_)
            field = CsvField(source) + ',' + CsvField(field);
        else if (!source.empty())
            field = CsvField(field + '@' + std::string(source));
        else
            field = CsvField(field);
        channels_[std::size_t(channel)] = std::move(field);
        starts_[std::size_t(channel)].Version = 0;  // made again with the new name
    }
}

void TRecorder::Write(std::uint64_t microseconds, std::span<const TLineValue> values)
{
    if (fd_ < 0)
        return;
    if (stopped_) {
        notRecorded_ += values.size();
        return;
    }
    // stamp_ already holds this time's text, so it is not formatted again.
    if (microseconds == stampMicroseconds_) {
        WriteRows(stamp_, values);  // a line of the same read
        return;
    }
    char time[32];
    char *end = std::to_chars(time, time + 20, microseconds / 1000000).ptr;
    *end++ = '.';
    const unsigned fraction = unsigned(microseconds % 1000000);
    // Dividing by a falling scale keeps the leading zeros: 1000005 microseconds give "1.000005,".
    // The whole seconds of the largest count have 14 digits, so the stamp fits into time.
    for (unsigned scale = 100000; scale > 0; scale /= 10)
        *end++ = char('0' + fraction / scale % 10);
    *end++ = ',';
    WriteRows(std::string_view(time, std::size_t(end - time)), values);
    stampMicroseconds_ = microseconds;
}

void TRecorder::WriteAt(double seconds, std::span<const TLineValue> values)
{
    if (fd_ < 0)
        return;
    if (stopped_) {
        notRecorded_ += values.size();
        return;
    }
    // stamp_ is about to hold another text. Without this, a Write() at the same microseconds as
    // the one before would take the device's time for its own.
    stampMicroseconds_ = NoMicroseconds;
    char time[Kymoline::ValueTextSize + 1];
    const int length = Kymoline::FormatValue(seconds, time);
    time[length] = ',';
    WriteRows(std::string_view(time, std::size_t(length) + 1), values);
}

// "stamp" ends with its comma. The lines of one read share their stamp, so
// each channel's row start ("stamp,name,") is made once a stamp.
void TRecorder::WriteRows(std::string_view stamp, std::span<const TLineValue> values)
{
    if (stamp != stamp_) {
        stamp_.assign(stamp);
        ++stampVersion_;
    }
    // Room for the longest rows first, then plain copies: a row costs a few
    // moves of bytes.
    std::size_t most = 0;
    for (const TLineValue &value : values) {
        // Channel indexes the arrays directly, so it must lie below TLineParser::MaxChannels. A
        // channel that comes twice in values has its start made once.
        TRowStart &start = starts_[std::size_t(value.Channel)];
        if (start.Version != stampVersion_) {
            start.Text.assign(stamp_).append(channels_[std::size_t(value.Channel)]).append(1, ',');
            start.Version = stampVersion_;
        }
        // An upper bound for the row: its start, the line end and the longest value text. The
        // copies below rely on it and check nothing.
        most += start.Text.size() + 1 + Kymoline::ValueTextSize;
    }
    char *out = rows_.Room(most);
    for (const TLineValue &value : values) {
        const std::string &start = starts_[std::size_t(value.Channel)].Text;
        out = Put(out, start.data(), start.size());
        // A text longer than the room counted for it is not copied; the value is formatted anew
        // instead.
        if (!value.Text.empty() && value.Text.size() <= std::size_t(Kymoline::ValueTextSize)) {
            out = Put(out, value.Text.data(), value.Text.size());  // already the shortest text
        } else {
            const int length = Kymoline::FormatValue(value.Value, out);
            out = length > 0 ? out + length : Put(out, "nan", 3);
        }
        *out++ = '\n';
    }
    rows_.Size = std::size_t(out - rows_.Data.get());
    if (rows_.Size >= FlushBytes) {
        writer_->Hand(rows_);
        // This buffer may still be waiting, so the answer can come from an earlier one. A refusal
        // of this one shows at a later hand-over or at Flush().
        stopped_ = writer_->Stopped();
    }
}

bool TRecorder::Flush()
{
    // With no file open, the result tells whether the last Open() or Close() left an error.
    if (fd_ < 0)
        return error_.empty();
    writer_->Hand(rows_);
    stopped_ = !writer_->Wait();
    if (stopped_)
        error_ = writer_->Error();
    return !stopped_;
}

std::uint64_t TRecorder::NotRecorded() const
{
    // The two counts do not overlap: values counted here were not handed to the writer.
    return notRecorded_ + (writer_ ? writer_->NotWritten() : 0);
}

bool TRecorder::Close()
{
    if (fd_ < 0)
        return error_.empty();
    bool written = Flush();
    // The writer's count must be taken over before the writer goes, or NotRecorded() would forget
    // it after closing.
    notRecorded_ += writer_->NotWritten();
    // Joins the writer's thread, so no write can meet a closed descriptor, or one reused for
    // another file.
    writer_.reset();
    // A failed close is reported only when the writing went well, so that the first error stays.
    if (::close(fd_) != 0 && written) {
        error_ = "recording stopped: closing " + path_ + " failed: " + std::strerror(errno);
        written = false;
    }
    fd_ = -1;
    return written;
}

}  // namespace Kymoplot
