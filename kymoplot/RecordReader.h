#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kymoplot {

// One value of a record: its time in seconds, its source (a record of
// several), its channel's name (or the channel's number, for one that had
// none) and the value.
struct TRecordRow {
    double Time = 0;
    std::string_view Source;   // empty in a record of one source (or a channel of none); valid until the reader is next used
    std::string_view Channel;  // valid until the reader is next used
    double Value = 0;
    bool Rebased = false;  // the record's time went back here: moved up to the last
};

// Reads back a record as TRecorder writes it: the header "time,channel,value"
// and then a row a value, "time,channel,value", or (several sources) the
// header and rows "time,source,channel,value" (the source and the channel
// CSV fields, quoted where they hold a comma, a quote or a line end; "\r\n" ends a row
// as "\n" does). Bytes are appended as they are read and rows taken one at a
// time, so that a player can stop between any two. The first thing that is
// not such a record stops the reader for good, with its line and the reason.
// Times never go back: where a record's do (two runs appended to one file),
// that row and the rows after it are moved up to the last time before, and
// the row says so.
// Whether path holds a whole record: empty when it does; otherwise "PATH:
// line N: reason", or why it cannot be read.
std::string CheckRecordFile(const std::string &path);

class TRecordReader {
public:
    enum class TResult { Row, More, End, Error };

    // More of the file; rows taken before stay valid only until then.
    void Append(std::string_view bytes);
    // The file has ended: a last row without its line end is read.
    void Finish() { finished_ = true; }
    // Appends the next bytes of fd (read into buffer), or Finish() at its
    // end; false, with errno, when reading fails.
    bool AppendFrom(int fd, std::vector<char> &buffer);
    // The next row into row (Row); More when the bytes appended so far hold
    // no whole row, End after the last, Error when the record is wrong.
    TResult Next(TRecordRow &row);
    // "line N: reason"; empty while the record is right.
    const std::string &Error() const { return error_; }
    // The line the next row starts on (1 is the header).
    std::uint64_t Line() const { return line_; }
    // Rows read so far.
    std::uint64_t Rows() const { return rows_; }

    static constexpr std::string_view Header = "time,channel,value";
    static constexpr std::string_view SourcesHeader = "time,source,channel,value";
    // Longer rows are not a record's: names are short, numbers shorter.
    static constexpr std::size_t MostRowBytes = std::size_t(64) << 10;

private:
    TResult Fail(std::string_view reason);
    // The end of the row starting at start_ (its '\n', or the buffer's end
    // once finished), or npos while it is not all here; counts the line ends
    // inside quotes into lines.
    std::size_t RowEnd(std::uint64_t &lines) const;
    bool ParseRow(std::string_view text, TRecordRow &row);
    // The rows' fields, as the header names them (for what a wrong row lacks).
    std::string Shape() const { return std::string(sources_ ? SourcesHeader : Header); }
    // The CSV field rest starts with, up to its comma (taken too) into
    // field (unquoted into unquoted where it is quoted); false when it is
    // not one.
    bool TakeField(std::string_view &rest, std::string_view &field, std::string &unquoted, std::string_view what);

    std::string buffer_;
    std::size_t start_ = 0;  // where the next row starts in buffer_
    std::string channel_;    // an unquoted name, for rows that quote theirs
    std::string source_;     // the same for the source
    bool sources_ = false;   // the rows have a source column
    std::string error_;
    std::uint64_t line_ = 1;
    std::uint64_t rows_ = 0;
    double offset_ = 0;      // added to the times once they went back
    double last_ = 0;        // the last row's time, as given
    bool header_ = false;    // the header has been read
    bool finished_ = false;
};

}  // namespace Kymoplot
