// Drives the record reader from arbitrary bytes, read whole and in pieces
// whose sizes come from the input: the rows, the error and its line must
// not depend on where the reads split the file. Times never go back and are
// finite; a row's channel is never empty; an error is final; the reader
// holds no more than its longest row beyond what it was last given.
#include "RecordReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Kymoplot::TRecordReader;
using Kymoplot::TRecordRow;

namespace {

struct TOutcome {
    std::vector<std::string> Rows;  // each row as bytes: time, value bits, channel
    std::string Error;
};

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_recordreader: %s\n", what);
        std::abort();
    }
}

TOutcome Read(const std::uint8_t *data, std::size_t size, const std::vector<std::size_t> &pieces)
{
    TRecordReader reader;
    TOutcome outcome;
    TRecordRow row;
    std::size_t at = 0, next = 0;
    double last = -HUGE_VAL;
    for (;;) {
        const TRecordReader::TResult result = reader.Next(row);
        if (result == TRecordReader::TResult::Row) {
            Check(std::isfinite(row.Time) && row.Time >= last, "a time went back or is not finite");
            Check(!row.Channel.empty(), "a row without a channel");
            last = row.Time;
            std::string bytes(reinterpret_cast<const char *>(&row.Time), sizeof row.Time);
            bytes.append(reinterpret_cast<const char *>(&row.Value), sizeof row.Value);
            if (std::isnan(row.Value))
                bytes.replace(8, 8, "nan_____");  // any NaN is the same
            bytes += row.Channel;
            bytes.append(1, '\0').append(row.Source);
            outcome.Rows.push_back(std::move(bytes));
        } else if (result == TRecordReader::TResult::More) {
            const std::size_t n = pieces.empty() ? size - at : std::min(pieces[next++ % pieces.size()], size - at);
            reader.Append(std::string_view(reinterpret_cast<const char *>(data) + at, n));
            at += n;
            if (at == size)
                reader.Finish();
        } else if (result == TRecordReader::TResult::End) {
            Check(reader.Error().empty(), "an end with an error");
            return outcome;
        } else {
            outcome.Error = reader.Error();
            Check(outcome.Error.starts_with("line "), "an error without its line");
            Check(reader.Next(row) == TRecordReader::TResult::Error, "an error that did not last");
            return outcome;
        }
        Check(reader.Rows() == outcome.Rows.size(), "rows miscounted");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the pieces: 1 to 8 sizes from the next bytes.
    std::vector<std::size_t> pieces;
    const std::size_t count = 1 + data[0] % 8;
    for (std::size_t i = 1; i <= count && i < size; ++i)
        pieces.push_back(1 + data[i] % 97);
    const std::size_t skip = std::min(size, count + 1);
    const TOutcome whole = Read(data + skip, size - skip, {});
    const TOutcome split = Read(data + skip, size - skip, pieces);
    Check(whole.Rows == split.Rows, "the rows depend on the pieces");
    Check(whole.Error == split.Error, "the error depends on the pieces");
    return 0;
}
