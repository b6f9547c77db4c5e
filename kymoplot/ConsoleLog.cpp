/*
 * Keeps a byte stream in the chunks it arrived in and cuts it into lines only when they are asked
 * for. Append numbers each chunk by the line its first byte belongs to and lets old chunks go;
 * Take finds the chunk to start from and joins lines that run across chunks. Both hold lock_ while
 * they touch the chunks.
 */
#include "ConsoleLog.h"

#include <algorithm>
#include <cstring>

namespace Kymoplot {

void TConsoleLog::Append(std::string_view bytes, std::uint64_t stamp)
{
    if (bytes.empty())
        return;
    // Counted before the lock is taken, so that a long read does not keep Take waiting.
    std::size_t ends = 0;
    for (const char *at = bytes.data(), *end = at + bytes.size();
         (at = static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr; ++at)
        ++ends;
    const std::lock_guard lock(lock_);
    TChunk chunk;
    if (!spare_.empty()) {
        chunk.Bytes = std::move(spare_.back());
        spare_.pop_back();
    }
    chunk.Bytes.assign(bytes);
    chunk.Stamp = stamp;
    chunk.FirstLine = lines_;
    chunk.Ends = ends;
    lines_ += ends;
    bytes_ += bytes.size();
    chunks_.push_back(std::move(chunk));
    // Let go of the oldest chunks while the rest still reach back Keep lines.
    while (chunks_.size() > 1) {
        const TChunk &oldest = chunks_.front();
        // With lines_ at 25000, the front chunk may go once the second one's FirstLine is 15000 or
        // less. Over MostBytes it goes regardless, but the newest chunk stays.
        const bool enoughLines = lines_ - chunks_[1].FirstLine >= Keep;
        if (!enoughLines && bytes_ <= MostBytes)
            break;
        bytes_ -= oldest.Bytes.size();
        if (spare_.size() < 8 && oldest.Bytes.capacity() <= (std::size_t(1) << 20))
            spare_.push_back(std::move(chunks_.front().Bytes));
        chunks_.pop_front();
    }
}

std::uint64_t TConsoleLog::Take(std::uint64_t since, std::vector<TLine> &lines, std::uint64_t &skipped) const
{
    lines.clear();
    skipped = 0;
    const std::lock_guard lock(lock_);
    if (lines_ <= since || chunks_.empty())
        return lines_;
    const std::uint64_t first = std::max(since, lines_ > Keep ? lines_ - Keep : 0);
    // The oldest kept chunk's first line may have begun before it: it is
    // whole only from the next line on.
    const std::uint64_t whole = chunks_.front().FirstLine + (chunks_.front().FirstLine > 0 ? 1 : 0);
    const std::uint64_t from = std::max(first, whole);
    skipped = from - since;
    // From the chunk in which line `from` begins: the first that reaches it.
    auto chunk = std::partition_point(chunks_.begin(), chunks_.end(),
                                      [from](const TChunk &c) { return c.FirstLine + c.Ends < from; });
    std::string text;
    std::uint64_t line = chunk->FirstLine;
    for (; chunk != chunks_.end(); ++chunk) {
        std::string_view bytes = chunk->Bytes;
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            if (line >= from)
                text.append(piece);
            // A piece without its line end waits in text for the next chunk. After the last chunk
            // it is discarded, and a later Take reads it again once its end has come.
            if (end == std::string_view::npos)
                break;
            if (line >= from) {
                if (!text.empty() && text.back() == '\r')
                    text.pop_back();
                lines.push_back({chunk->Stamp, std::move(text)});
                // A moved-from string has no specified content, so it is emptied before the next
                // line.
                text.clear();
            }
            ++line;
            bytes.remove_prefix(end + 1);
        }
    }
    return lines_;
}

}  // namespace Kymoplot
