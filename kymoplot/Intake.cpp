#include "Intake.h"

#include "Recorder.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <thread>

namespace Kymoplot {

TIntake::TIntake(std::shared_ptr<Kymoline::TKymolineFeed> feed, TRecorder *recorder, TClock::time_point start)
    : feed_(std::move(feed)), recorder_(recorder), start_(start), lastFlush_(start)
{
    row_.fill(std::nan(""));
    for (std::atomic<double> &value : newest_)
        value.store(std::nan(""), std::memory_order_relaxed);
    newestTime_.store(std::nan(""), std::memory_order_relaxed);
}

void TIntake::SetRows(bool rows)
{
    const std::lock_guard turn(reading_);
    rows_ = rows;
}

void TIntake::SetTimeField(std::string_view field, double perSecond)
{
    const std::lock_guard turn(reading_);
    parser_.SetTimeField(field, perSecond);  // the parser gives seconds
    timed_ = true;
}

void TIntake::SetFormat(TLineFormat format)
{
    const std::lock_guard turn(reading_);
    parser_.SetFormat(format);
}

void TIntake::SetJsonTime(std::string key, double perSecond)
{
    const std::lock_guard turn(reading_);
    parser_.SetJsonTime(std::move(key), perSecond);
}

void TIntake::Read(std::string_view bytes)
{
    const std::lock_guard turn(reading_);
    Received();
    parser_.Feed(bytes);
    Publish();
}

void TIntake::ReadMessage(std::string_view payload, std::string_view topic)
{
    const std::lock_guard turn(reading_);
    Received();
    parser_.ParseMessage(payload, topic);
    Publish();
}

void TIntake::Received()
{
    parser_.SetStamp(
        std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - start_).count()));
}

void TIntake::Connected()
{
    const std::lock_guard turn(reading_);
    parser_.Connected();
    Publish();
}

void TIntake::Restart(bool endedWhole)
{
    const std::lock_guard turn(reading_);
    if (endedWhole)
        parser_.Finish();
    else
        parser_.DropPartialLine();
    Publish();
}

void TIntake::Close()
{
    const std::lock_guard turn(reading_);
    FlushRecord();
}

void TIntake::End()
{
    const std::lock_guard turn(reading_);
    parser_.Finish();
    Publish();
    FlushRecord();
}

void TIntake::Idle()
{
    const std::lock_guard turn(reading_);
    const TClock::time_point now = TClock::now();
    if (now - lastFlush_ < std::chrono::milliseconds(100))
        return;
    lastFlush_ = now;
    FlushRecord();
}

void TIntake::FlushRecord()
{
    if (!recorder_)
        return;
    recorder_->Flush();
    notRecorded_.store(recorder_->NotRecorded(), std::memory_order_relaxed);
    const std::lock_guard lock(lock_);
    recordError_ = recorder_->Error();
}

void TIntake::ChannelNamed(int channel, const std::string &name)
{
    if (recorder_)
        recorder_->Name(channel, name);
    feed_->SetCaption(channel, name.empty() ? QString::number(channel) : QString::fromStdString(name));
    {
        const std::lock_guard lock(lock_);
        if (names_.size() <= std::size_t(channel))
            names_.resize(std::size_t(channel) + 1);
        names_[std::size_t(channel)] = name;
    }
    namesVersion_.fetch_add(1, std::memory_order_release);
}

void TIntake::ChannelUnit(int channel, const std::string &unit)
{
    {
        const std::lock_guard lock(lock_);
        if (units_.size() <= std::size_t(channel))
            units_.resize(std::size_t(channel) + 1);
        units_[std::size_t(channel)] = unit;
    }
    namesVersion_.fetch_add(1, std::memory_order_release);
}

// In order with the values: those before it go, the line's own stay.
void TIntake::ChannelCleared(int channel)
{
    WaitForRoom(1);
    feed_->ClearChannel(channel);
}

void TIntake::TextLine(std::string_view text)
{
    // Enough to read in a status bar; cut where a character starts.
    constexpr std::size_t Most = 240;
    std::size_t length = std::min(text.size(), Most);
    while (length < text.size() && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    const std::lock_guard lock(lock_);
    lastText_.assign(text.substr(0, length));
}

// Runs of values of one time: the line's, or (Teleplot's samples) each value's own.
void TIntake::LineParsed(std::span<const TLineValue> values)
{
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t from = 0; from < values.size();) {
        std::size_t to = from + 1;
        while (to < values.size() && same(values[to].Time, values[from].Time))
            ++to;
        TakeRun(values.subspan(from, to - from), values[from].Time);
        from = to;
    }
}

// The run's time on the axis: the time its line came, or the device's own.
void TIntake::TakeRun(std::span<const TLineValue> values, double own)
{
    const double received = double(parser_.Stamp()) / 1e6;
    const double device = std::isnan(own) ? parser_.LineTime() : own;
    deviceTimed_ = deviceTimed_ || !std::isnan(device);
    const bool timed = timed_ || deviceTimed_;
    // A value's own time is its channel's: channels that send their samples
    // in batches go back and forth between them, which is no reset of the
    // device's clock. (A run of own times is one channel's.)
    TDeviceClock &clock = std::isnan(own) ? deviceClock_ : channelClocks_[std::size_t(values.front().Channel)];
    const double time = timed ? clock.Map(device, received) : received;
    if (recorder_ && timed)
        recorder_->WriteAt(time, values);
    else if (recorder_)
        recorder_->Write(parser_.Stamp(), values);
    Take(time, values);
}

void TIntake::Take(double time, std::span<const TLineValue> values)
{
    newestTime_.store(time, std::memory_order_relaxed);
    if (!rows_) {
        // Each value to its channel alone: a channel the line lacks has no
        // gap there, its trace joins its values on either side.
        WaitForRoom(values.size());
        for (const TLineValue &value : values) {
            newest_[std::size_t(value.Channel)].store(value.Value, std::memory_order_relaxed);
            if (value.Plot)
                feed_->PushAt(value.Channel, time, value.Value);
        }
        return;
    }
    // A channel that stands twice in a line starts another row, so that
    // neither of its values overwrites the other.
    std::uint64_t inRow = 0;
    const std::size_t channels = std::size_t(std::max(parser_.Channels(), int(recorded_.Names.size())));
    for (const TLineValue &value : values) {
        newest_[std::size_t(value.Channel)].store(value.Value, std::memory_order_relaxed);
        if (!value.Plot)
            continue;
        const std::uint64_t bit = std::uint64_t(1) << value.Channel;
        if (inRow & bit) {
            PushRow(channels, time);
            inRow = 0;
        }
        inRow |= bit;
        row_[std::size_t(value.Channel)] = value.Value;
    }
    if (inRow != 0)
        PushRow(channels, time);
}

void TIntake::TakeRecorded(const TRecordRow &row)
{
    const std::lock_guard turn(reading_);
    TRecorded &recorded = recorded_;
    const double time = row.Time;
    recorded.Rebased += row.Rebased;
    const int channel = RecordedChannel(row.Channel);
    if (channel < 0)
        return;
    const std::uint64_t bit = std::uint64_t(1) << channel;
    if (!recorded.Line.empty() && (time != recorded.Time || (recorded.InLine & bit)))
        EndRecordedLine();
    recorded.Time = time;
    recorded.InLine |= bit;
    recorded.Line.push_back({channel, row.Value});
}

void TIntake::EndOfRecorded()
{
    const std::lock_guard turn(reading_);
    EndRecordedLine();
    Publish();
}

void TIntake::EndRecordedLine()
{
    TRecorded &recorded = recorded_;
    if (recorded.Line.empty())
        return;
    if (recorder_)
        recorder_->WriteAt(recorded.Time, recorded.Line);
    Take(recorded.Time, recorded.Line);
    ++recorded.Counts.Lines;
    recorded.Counts.Values += recorded.Line.size();
    recorded.Line.clear();
    recorded.InLine = 0;
}

// The channel a record's name stands for: the next free one when it is new,
// or -1 (counted) when none is left.
int TIntake::RecordedChannel(std::string_view name)
{
    std::vector<std::string> &names = recorded_.Names;
    // Few channels, mostly the same few names in turn: a look along them is quicker than a hash.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i);
    if (names.size() >= std::size_t(TLineParser::MaxChannels)) {
        ++recorded_.Counts.Refused;
        const std::lock_guard lock(lock_);
        if (refusedNames_.size() < TLineParser::MaxRefusedNames && std::find(refusedNames_.begin(), refusedNames_.end(), name) == refusedNames_.end())
            refusedNames_.emplace_back(name);
        return -1;
    }
    names.emplace_back(name);
    ChannelNamed(int(names.size()) - 1, names.back());
    return int(names.size()) - 1;
}

// Waits for the chart to take the last frame's values rather than drop any;
// a source that cannot wait (a datagram) has the kernel's buffer.
void TIntake::WaitForRoom(std::size_t values)
{
    while (!feed_->HasRoom(values) && !stopping_.load(std::memory_order_relaxed) && !feed_->Closed())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void TIntake::PushRow(std::size_t channels, double time)
{
    const std::span<const double> row(row_.data(), channels);
    WaitForRoom(row.size());
    feed_->PushRowAt(time, row);  // the record's time: a replay draws the same
    std::fill(row_.begin(), row_.begin() + std::ptrdiff_t(channels), std::nan(""));
}

void TIntake::Publish()
{
    const TLineCounts &counts = parser_.Counts();
    const TLineCounts &recorded = recorded_.Counts;
    std::uint64_t rebased = deviceClock_.Rebased();
    for (const TDeviceClock &clock : channelClocks_)
        rebased += clock.Rebased();
    const std::uint64_t totals[] = {counts.Lines + recorded.Lines,
                                    counts.Values + recorded.Values,
                                    counts.Skipped,
                                    counts.LongLines,
                                    counts.NoiseLines,
                                    counts.PartialLines,
                                    counts.Refused + recorded.Refused,
                                    rebased + recorded_.Rebased,
                                    deviceClock_.Missing(),
                                    counts.TextLines,
                                    counts.BadLines};
    static_assert(std::size(totals) == std::tuple_size_v<decltype(counts_)>);
    for (std::size_t i = 0; i < counts_.size(); ++i)
        counts_[i].store(totals[i], std::memory_order_relaxed);
    if (counts.Refused > 0 && recorded.Refused == 0) {
        const std::lock_guard lock(lock_);
        if (refusedNames_.size() != parser_.RefusedNames().size())
            refusedNames_ = parser_.RefusedNames();
    }
}

TIntakeCounts TIntake::Counts() const
{
    const auto at = [this](std::size_t i) { return counts_[i].load(std::memory_order_relaxed); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10)};
}

std::vector<std::string> TIntake::Units() const
{
    const std::lock_guard lock(lock_);
    return units_;
}

std::string TIntake::LastText() const
{
    const std::lock_guard lock(lock_);
    return lastText_;
}

std::vector<std::string> TIntake::RefusedNames() const
{
    const std::lock_guard lock(lock_);
    return refusedNames_;
}

std::vector<std::string> TIntake::Names() const
{
    const std::lock_guard lock(lock_);
    return names_;
}

std::string TIntake::RecordError() const
{
    const std::lock_guard lock(lock_);
    return recordError_;
}

}  // namespace Kymoplot
