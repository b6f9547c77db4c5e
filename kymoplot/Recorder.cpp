#include "Recorder.h"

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

}  // namespace

bool TRecorder::Open(const std::string &path)
{
    Close();
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = "cannot record to " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool regular = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    size_ = regular ? std::uint64_t(info.st_size) : 0;
    buffer_ = size_ == 0 && regular ? "time,channel,value\n" : "";
    for (int i = 0; i < int(channels_.size()); ++i)
        channels_[std::size_t(i)] = std::to_string(i);
    error_.clear();
    stopped_ = false;
    notRecorded_ = 0;
    return Flush();
}

void TRecorder::Name(int channel, std::string_view name)
{
    if (channel >= 0 && channel < int(channels_.size()))
        channels_[std::size_t(channel)] = name.empty() ? std::to_string(channel) : CsvField(name);
}

void TRecorder::Write(std::uint64_t microseconds, std::span<const TLineValue> values)
{
    if (stopped_)
        notRecorded_ += values.size();
    if (fd_ < 0 || stopped_)
        return;
    char time[32];
    char *end = std::to_chars(time, time + 20, microseconds / 1000000).ptr;
    *end++ = '.';
    const unsigned fraction = unsigned(microseconds % 1000000);
    for (unsigned scale = 100000; scale > 0; scale /= 10)
        *end++ = char('0' + fraction / scale % 10);
    *end++ = ',';
    WriteRows(std::string_view(time, std::size_t(end - time)), values);
}

void TRecorder::WriteAt(double seconds, std::span<const TLineValue> values)
{
    if (stopped_)
        notRecorded_ += values.size();
    if (fd_ < 0 || stopped_)
        return;
    char time[Kymoline::ValueTextSize + 1];
    const int length = Kymoline::FormatValue(seconds, time);
    time[length] = ',';
    WriteRows(std::string_view(time, std::size_t(length) + 1), values);
}

// "stamp" ends with its comma.
void TRecorder::WriteRows(std::string_view stamp, std::span<const TLineValue> values)
{
    // Room for the longest rows first, then plain copies: a row costs a few
    // moves of bytes.
    std::size_t most = 0;
    for (const TLineValue &value : values)
        most += stamp.size() + channels_[std::size_t(value.Channel)].size() + 2 + Kymoline::ValueTextSize;
    std::size_t used = buffer_.size();
    buffer_.resize(used + most);
    char *out = buffer_.data() + used;
    const auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    };
    for (const TLineValue &value : values) {
        put(stamp);
        put(channels_[std::size_t(value.Channel)]);
        *out++ = ',';
        if (!value.Text.empty() && value.Text.size() <= std::size_t(Kymoline::ValueTextSize)) {
            put(value.Text);  // already the shortest text
        } else {
            const int length = Kymoline::FormatValue(value.Value, out);
            out += length > 0 ? length : 0;
            if (length == 0)
                put("nan");
        }
        *out++ = '\n';
    }
    buffer_.resize(std::size_t(out - buffer_.data()));
    if (buffer_.size() >= FlushBytes)
        Flush();
}

bool TRecorder::Flush()
{
    if (fd_ < 0 || stopped_)
        return error_.empty();
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Stop(written < 0 ? errno : ENOSPC, done);
            return false;
        }
        done += std::size_t(written);
    }
    size_ += buffer_.size();
    buffer_.clear();
    return true;
}

// The file took written bytes of the buffer: what lies after the last whole
// row among them is cut off again (a number cut short would read back as
// another), and the rows that did not reach the file are counted.
void TRecorder::Stop(int error, std::size_t written)
{
    std::size_t kept = 0;
    if (written > 0) {
        const std::size_t last = buffer_.rfind('\n', written - 1);
        kept = last == std::string::npos ? 0 : last + 1;
    }
    size_ += kept;
    std::string cut;
    if (written > kept && ::ftruncate(fd_, off_t(size_)) != 0)
        cut = std::string(" (its last row is cut short: ") + std::strerror(errno) + ")";
    notRecorded_ += std::uint64_t(std::count(buffer_.begin() + std::ptrdiff_t(kept), buffer_.end(), '\n'));
    buffer_.clear();
    buffer_.shrink_to_fit();
    stopped_ = true;
    error_ = "recording stopped: writing to " + path_ + " failed: " + std::strerror(error) + cut;
}

bool TRecorder::Close()
{
    if (fd_ < 0)
        return error_.empty();
    bool written = Flush();
    if (::close(fd_) != 0 && written) {
        error_ = "recording stopped: closing " + path_ + " failed: " + std::strerror(errno);
        written = false;
    }
    fd_ = -1;
    return written;
}

}  // namespace Kymoplot
