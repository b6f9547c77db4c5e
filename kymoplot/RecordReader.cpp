/*
 * Turns the bytes of a CSV record into rows, one at a time, and stops at the first malformed one.
 * Bytes gather in buffer_; Next() asks RowEnd() where the row at start_ ends, checks the header
 * once and passes later rows to ParseRow(), which takes the quotable fields through TakeField(). A
 * caller loops on Next(), appends more bytes when it answers More and calls Finish() at the end of
 * the data, as CheckRecordFile() does through AppendFrom(). Failures go through Fail(), whose
 * error_ makes later calls of Next() return Error.
 */
#include "RecordReader.h"

#include "LineText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace Kymoplot {

namespace {

// A field as an error message quotes it: at most 40 bytes, all but printable
// ASCII as '?', so that a binary file's bytes never reach the terminal.
std::string Shown(std::string_view text)
{
    constexpr std::size_t Most = 40;
    std::string shown(text.substr(0, Most));
    // Where char is signed, bytes from 0x80 up are negative and the first test catches them; where
    // it is unsigned, the second does.
    std::replace_if(shown.begin(), shown.end(), [](char c) { return c < 0x20 || c >= 0x7f; }, '?');
    return '"' + shown + (text.size() > Most ? "...\"" : "\"");
}

// The whole of text as a double into value; otherwise why not, after what.
bool Number(std::string_view text, double &value, std::string_view what, std::string &why)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no blanks and takes no '+', so "1.5 " stops early and is refused. It does
    // accept "nan" and "inf", which is why ParseRow() tests the time once more.
    if (stop == end && error == std::errc())
        return true;
    const bool large = stop == end && error == std::errc::result_out_of_range && !text.empty();
    why = std::string(what) + ' ' + Shown(text) + (large ? " is out of range" : " is not a number");
    return false;
}


}  // namespace

void TRecordReader::Append(std::string_view bytes)
{
    if (!error_.empty())
        return;
    // What was taken goes once it is half the buffer: each byte moves at most once more.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        // With 100 bytes held and 60 taken, the other 40 move down; with 30 taken, nothing moves
        // yet.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

bool TRecordReader::AppendFrom(int fd, std::vector<char> &buffer)
{
    ssize_t got = 0;
    do
        got = ::read(fd, buffer.data(), buffer.size());
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    if (got == 0)
        Finish();
    Append(std::string_view(buffer.data(), std::size_t(got)));
    return true;
}

TRecordReader::TResult TRecordReader::Fail(std::string_view reason)
{
    // line_ still names the failing row's first line, since Next() moves it on only past an
    // accepted one. The row's views die with the buffer below, so a reason that quotes the row
    // must hold a copy, as Shown() makes.
    error_ = "line " + std::to_string(line_) + ": " + std::string(reason);
    buffer_.clear();
    start_ = 0;
    return TResult::Error;
}

std::size_t TRecordReader::RowEnd(std::uint64_t &lines) const
{
    lines = 0;
    // The common row holds no quote: its end is the next '\n'.
    const char *from = buffer_.data() + start_;
    const std::size_t left = buffer_.size() - start_;
    // A quote before this '\n' means that it may lie inside a field, so the slower scan below
    // starts over from start_.
    if (const void *newline = std::memchr(from, '\n', left)) {
        const std::size_t length = std::size_t(static_cast<const char *>(newline) - from);
        if (!std::memchr(from, '"', length))
            return start_ + length;
    }
    bool quoted = false;
    for (std::size_t i = start_; i < buffer_.size(); ++i) {
        const char c = buffer_[i];
        if (c == '"')
            quoted = !quoted;  // "" inside quotes turns it off and on again
        else if (c == '\n' && !quoted)
            return i;
        else if (c == '\n')
            ++lines;
    }
    // Once finished, a row whose quote is still open ends here too, and TakeField() reports it. As
    // npos cannot come after Finish(), Next() no longer answers More then.
    return finished_ ? buffer_.size() : std::string::npos;
}

TRecordReader::TResult TRecordReader::Next(TRecordRow &row)
{
    while (error_.empty()) {
        std::uint64_t inside = 0;
        const std::size_t end = RowEnd(inside);
        if (end == std::string::npos) {
            // Without this limit, a file with no line ends or with an unclosed quote would be
            // gathered whole in memory. Exactly 65536 bytes still pass.
            if (buffer_.size() - start_ > MostRowBytes)
                return Fail("a row longer than 64 KiB: not a record");
            return TResult::More;
        }
        if (start_ == buffer_.size() && finished_) {
            if (!header_)
                return Fail("the file is empty: a record begins with \"time,channel,value\"");
            return TResult::End;
        }
        if (end - start_ > MostRowBytes)
            return Fail("a row longer than 64 KiB: not a record");
        std::string_view text(buffer_.data() + start_, end - start_);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // A last row without '\n' ends at the buffer's size; the minimum keeps start_ from passing
        // it, so that the next call sees the end.
        const std::size_t next = std::min(end + 1, buffer_.size());
        if (!header_) {
            if (text.starts_with(ByteOrderMark))  // saved again by a spreadsheet
                text.remove_prefix(ByteOrderMark.size());
            if (text != Header && text != SourcesHeader)
                return Fail("not a record: it begins " + Shown(text) + ", where a record's header \"time,channel,value\" stands");
            sources_ = text == SourcesHeader;
            header_ = true;
        } else if (!text.empty()) {  // a blank line (an editor's last one) carries nothing
            if (!ParseRow(text, row))
                return TResult::Error;
            // Only the position moves: the views in row still point into buffer_, which keeps its
            // bytes until the next Append(). A row with two line ends inside quotes moves line_ on
            // by 3.
            start_ = next;
            line_ += 1 + inside;
            ++rows_;
            return TResult::Row;
        }
        start_ = next;
        line_ += 1 + inside;
    }
    return TResult::Error;
}

bool TRecordReader::TakeField(std::string_view &rest, std::string_view &field, std::string &unquoted, std::string_view what)
{
    if (!rest.empty() && rest.front() == '"') {
        unquoted.clear();
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= rest.size()) {
                Fail("the " + std::string(what) + "'s quote is not closed");
                return false;
            }
            // A doubled quote gives one: "a""b" is read as a"b. The i++ steps over the first of
            // the pair, the loop over the second.
            if (rest[i] == '"' && i + 1 < rest.size() && rest[i + 1] == '"')
                unquoted += rest[i++];
            else if (rest[i] == '"')
                break;
            else
                unquoted += rest[i];
        }
        rest.remove_prefix(i + 1);
        if (rest.empty() || rest.front() != ',') {
            Fail("expected a comma after the " + std::string(what) + "'s closing quote");
            return false;
        }
        field = unquoted;
        rest.remove_prefix(1);
        return true;
    }
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        // With a source column, "1,dev,5" gets as far as the channel and has three fields; "1,5"
        // already fails at the source, with two.
        Fail("expected " + Shape() + ", found " + (sources_ && what == "channel" ? "three fields" : "two fields"));
        return false;
    }
    field = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return true;
}

bool TRecordReader::ParseRow(std::string_view text, TRecordRow &row)
{
    const auto no = [this](const std::string &reason) {
        Fail(reason);
        return false;
    };
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return no("expected " + Shape() + ", found one field");
    const std::string_view time = text.substr(0, comma);
    std::string_view rest = text.substr(comma + 1);
    // The caller may pass the same row again, so a source left from before must not show through.
    row.Source = {};
    if (sources_ && !TakeField(rest, row.Source, source_, "source"))
        return false;
    // The source and the channel have a buffer each, because both may be quoted in one row and
    // both views must hold at once.
    if (!TakeField(rest, row.Channel, channel_, "channel"))
        return false;
    if (rest.find(',') != std::string_view::npos)
        return no("expected " + Shape() + ", found more fields");
    std::string why;
    if (!Number(time, row.Time, "the time", why))
        return no(why);
    if (!std::isfinite(row.Time))
        return no("the time " + Shown(time) + " is not finite");
    if (row.Channel.empty())
        return no("the channel has no name");
    // Unlike the time, a value may be "nan" or infinite: TRecorder writes "nan" for a value it has
    // no text for.
    if (!Number(rest, row.Value, "the value", why))
        return no(why);
    const double given = row.Time;
    row.Time += offset_;
    // After times 4 and 5, a row at 0 is below last_: offset_ becomes 5 and the row gets 5, and a
    // following 0.5 reads as 5.5. A sum that overflows is held at last_ in the same way. The first
    // row is exempt, so a record may start at a negative time.
    row.Rebased = rows_ > 0 && (row.Time < last_ || !std::isfinite(row.Time));
    if (row.Rebased) {
        offset_ = last_ - given;
        row.Time = last_;
    }
    last_ = row.Time;
    return true;
}

std::string CheckRecordFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + path + ": " + std::strerror(errno);
    TRecordReader reader;
    std::vector<char> buffer(std::size_t(1) << 20);
    std::string error;
    TRecordRow row;
    for (;;) {
        // The first call finds an empty buffer and answers More, which starts the reading. Rows
        // are parsed and dropped; only an error or the end leaves the loop.
        const TRecordReader::TResult result = reader.Next(row);
        if (result == TRecordReader::TResult::More) {
            if (!reader.AppendFrom(fd, buffer)) {
                error = "cannot read " + path + ": " + std::strerror(errno);
                break;
            }
        } else if (result == TRecordReader::TResult::Error) {
            error = path + ": " + reader.Error();
            break;
        } else if (result == TRecordReader::TResult::End) {
            break;
        }
    }
    ::close(fd);
    return error;
}

}  // namespace Kymoplot
