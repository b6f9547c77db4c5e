#pragma once

#include "ConsoleLog.h"
#include "DeviceClock.h"
#include "LaneRoutes.h"
#include "LaneRule.h"
#include "LineParser.h"
#include "RecordReader.h"
#include "SourceChannels.h"

#include <kymoline/KymolineFeed.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Kymoplot {

class TRecorder;

// Totals since the start, as the status bar shows them.
struct TIntakeCounts {
    std::uint64_t Lines = 0;
    std::uint64_t Values = 0;
    std::uint64_t Skipped = 0;       // tokens that did not parse
    std::uint64_t LongLines = 0;     // lines over 64 KiB, dropped whole
    std::uint64_t NoiseLines = 0;    // lines that are not text, dropped whole
    std::uint64_t PartialLines = 0;  // first lines after a connect that may have been cut
    std::uint64_t Refused = 0;       // values for channels beyond 64
    std::uint64_t Rebased = 0;       // times that went back, moved on (the device's clock reset)
    std::uint64_t NoTime = 0;        // lines without their time field, at the time they came
    std::uint64_t TextLines = 0;     // lines of text a device printed among its data
    std::uint64_t BadLines = 0;      // lines of a format (JSON, line protocol) that did not read whole
    // Lines dropped whole, for whatever reason.
    std::uint64_t DroppedLines() const { return LongLines + NoiseLines + PartialLines + BadLines; }
};

// Where the sources' bytes go, each on its source's reading thread: the
// source's own line grammar, then each line's values to the recorder and to
// the feed of the chart of each channel's lane (see TLaneRoutes),
// as one row of every channel (NaN for those the line lacks; a line that
// gives a channel two values makes two rows, in order) or value by value
// (see SetRows). A full feed
// is waited on rather than dropped from, so that a slow frame never costs a
// value; only Stop() ends the wait. The totals, names and newest values are
// read from any thread.
//
// Several sources (SetSources) take turns: each has its own parser and
// clocks, its channels are numbered among all sources' in the order they
// come, and a name two sources give their channels gets each one's short
// name after it ("temp@ttyUSB0"). A source's reading calls are the ones
// below with its number (see TIntakeInput).
class TIntake final {
public:
    using TClock = std::chrono::steady_clock;

    using TFeed = std::shared_ptr<Kymoline::TKymolineFeed>;
    using TRoute = TLaneRoutes::TRoute;

    // recorder may be null; otherwise the intake alone writes to it until
    // End(). One lane, fed by feed, shows every channel.
    TIntake(TFeed feed, TRecorder *recorder, TClock::time_point start);
    // A lane a feed, top first, and which channels go to which (see
    // LaneOf: the last lane takes those none names); set before the first read.
    void SetLanes(std::vector<TFeed> feeds, std::vector<TLaneRule> rules);
    // Whether a line goes to the chart as one row of every channel, NaN for
    // those it lacks (true, the default: the traces stay aligned sample by
    // sample), or each value to its own channel alone (on the clock, where
    // a channel a line lacks simply has no value then, and its trace joins
    // its values on either side). Set before the first read.
    void SetRows(bool rows);
    // Each line's time from its field (see TLineParser::SetTimeField), in
    // units perSecond to a second, instead of the time the line came; set
    // before the first read. Lines whose format gives them a time (a
    // Teleplot sample's, a JSON line's --json-time key, a point's) are put on
    // the axis by it without this, from the first such line on.
    void SetTimeField(std::string_view field, double perSecond);
    // How lines are read, and a JSON line's time key; set before the first read.
    void SetFormat(TLineFormat format);
    void SetJsonTime(std::string key, double perSecond);

    // The sources' short names (see TSourceAddress::ShortName), one made
    // unique with "-2", "-3" where two are alike; set before the first read.
    // One source, unnamed, until then. With more than one, values go to
    // the charts value by value (see SetRows) and the console's lines start
    // with their source's name.
    void SetSources(std::vector<std::string> names);
    int Sources() const { return int(inputs_.size()); }
    const std::string &SourceName(int source) const { return inputs_[std::size_t(source)]->Name; }

    // On source's reading thread.
    void Read(std::string_view bytes, int source = 0);
    void ReadMessage(std::string_view payload, std::string_view topic = {}, int source = 0);
    // A new connection to a stream that may be under way: its first line
    // may have been cut.
    void Connected(int source = 0);
    // The stream starts again (a file truncated or replaced). A last line
    // without its end counts when the old stream ended whole (a file
    // replaced, read to its end), not when it was cut (a file truncated).
    void Restart(bool endedWhole, int source = 0);
    // The stream has ended: its last line counts, and the record is written out.
    void End(int source = 0);
    // Nothing to read for now: the record is written out, at most ten times a second.
    void Idle();
    // The source has stopped mid-stream: the record is written out, and a
    // partial last line is not parsed.
    void Close();
    // A record played back: its rows one by one, each channel known by its
    // name and source (in the order they first come). Rows of one time make one line
    // until a channel comes again, as they were written; the line goes to
    // the chart at the next row of another time, or at EndOfRecorded().
    // Rows whose time the reader moved up are counted as re-based.
    void TakeRecorded(const TRecordRow &row);
    void EndOfRecorded();

    // The window's lane edits, on the charts' thread. Each is made between
    // two reads, with nothing pushed meanwhile: takeAll first empties every
    // lane's feed into its chart (and is called while a read waits for room).
    // MoveChannel puts channel in lane, then calls moved(from, to), which
    // carries what from's chart holds of it into to's chart; false when
    // channel is none yet or lane none. AddLane appends a lane fed by feed
    // (its index); RemoveLane removes an empty one (never the last left).
    bool MoveChannel(int channel, int lane, const std::function<void()> &takeAll,
                     const std::function<void(TRoute from, TRoute to)> &moved);
    int AddLane(TFeed feed, const std::function<void()> &takeAll);
    bool RemoveLane(int lane, const std::function<void()> &takeAll);
    // Which lane shows which channel now, and how often that has changed.
    TLaneRoutes Routes() const;
    std::uint64_t RoutesVersion() const { return routesVersion_.load(std::memory_order_acquire); }

    // From any thread.
    void Stop() { stopping_.store(true, std::memory_order_relaxed); }
    // The time the stamps count from.
    TClock::time_point Start() const { return start_; }
    TIntakeCounts Counts() const;
    // Channel names (empty: none yet) and how often they have changed.
    std::vector<std::string> Names() const;
    // A channel's name as its menu item and legend show it: its number when it has none.
    QString Caption(int channel) const;
    std::uint64_t NamesVersion() const { return namesVersion_.load(std::memory_order_acquire); }
    // The units the source's format gives the channels (index: channel; empty: none).
    std::vector<std::string> Units() const;
    // The last line of text the source printed among its data (empty: none).
    std::string LastText() const;
    // Every line as it came (a message as "topic: payload"), for the console.
    const TConsoleLog &Console() const { return console_; }
    // The time of the newest line on the axis (NaN: none yet).
    double NewestTime() const { return newestTime_.load(std::memory_order_relaxed); }
    // The newest value channel received (NaN: none, or "nan").
    double Newest(int channel) const { return newest_[std::size_t(channel)].load(std::memory_order_relaxed); }
    // Why the record could not be written; empty when all is well.
    std::string RecordError() const;
    // Values received that the record could not keep.
    std::uint64_t NotRecorded() const { return notRecorded_.load(std::memory_order_relaxed); }
    // The first few labels refused for want of a channel.
    std::vector<std::string> RefusedNames() const;

private:
    // A source's own: its line grammar and clocks, and the console line it has begun.
    struct TInput final : TLineSink {
        TInput(TIntake &intake, int index, std::string name) : Intake(intake), Index(index), Name(std::move(name)) {}
        void ChannelNamed(int channel, const std::string &name) override { Intake.ChannelNamed(*this, channel, name); }
        void LineParsed(std::span<const TLineValue> values) override { Intake.LineParsed(*this, values); }
        void ChannelUnit(int channel, const std::string &unit) override { Intake.ChannelUnit(*this, channel, unit); }
        void ChannelCleared(int channel) override { Intake.ChannelCleared(*this, channel); }
        void TextLine(std::string_view text) override { Intake.TextLine(*this, text); }

        TIntake &Intake;
        int Index = 0;
        std::string Name;
        TLineParser Parser{*this};
        TDeviceClock Clock;  // of the lines' times
        std::array<TDeviceClock, TLineParser::MaxChannels> ChannelClocks;  // of the values' own times
        bool DeviceTimed = false;  // a line's format has given it a time: the device's clock holds the axis
        std::string ConsoleLine;  // begun, not ended
    };

    TInput &Input(int source) { return *inputs_[std::size_t(source)]; }
    // The name input's channels are told apart by (none when it is the only source).
    std::string NameOf(const TInput &input) const { return inputs_.size() > 1 ? input.Name : std::string(); }
    void Configure(TInput &input);
    void ChannelNamed(TInput &input, int channel, const std::string &name);
    void LineParsed(TInput &input, std::span<const TLineValue> values);
    void ChannelUnit(TInput &input, int channel, const std::string &unit);
    void ChannelCleared(TInput &input, int channel);
    void TextLine(TInput &input, std::string_view text);
    // The chart channel of input's channel (see TSourceChannels), named as
    // its parser names it when it is new, unless name is false.
    int ChartChannelOf(TInput &input, int channel, bool name = true);
    // Names channel (a chart channel) as the source named source (empty:
    // the only one) names it: its shown name, and those it changes, to the
    // names and the chart's captions.
    void Name(int channel, const std::string &name, const std::string &source);
    // Values of one time (the line's, or their own) to the record and the chart.
    void TakeRun(TInput &input, std::span<const TLineValue> values, double own);
    void Take(double time, std::span<const TLineValue> values);
    // The console's lines, each after its source's name when there are several.
    void ToConsole(TInput &input, std::string_view bytes, std::uint64_t stamp);
    int RecordedChannel(std::string_view name, std::string_view source);
    void EndRecordedLine();
    // Stamps the bytes read now (microseconds since the start).
    std::uint64_t Received(TInput &input);
    // The reading calls' turn: after any lane edit the window is waiting to make.
    std::unique_lock<std::mutex> Turn();
    // Runs change with the reading held (see MoveChannel).
    void Held(const std::function<void()> &takeAll, const std::function<void()> &change);
    // Channel's lane and slot, placed by the lanes' rules when it is new.
    TRoute RouteOf(int channel)
    {
        const TRoute route = route_[std::size_t(channel)];
        return route.Lane >= 0 ? route : Place(channel);
    }
    TRoute Place(int channel);
    void PublishRoutes();
    void PushRows(double time);
    void WaitForRoom(std::size_t values);
    void WaitForRoom(Kymoline::TKymolineFeed &feed, std::size_t values);
    void Publish();
    void FlushRecord();

    std::mutex reading_;  // held by the reading calls and the lane edits
    std::atomic<bool> holding_{false};  // a lane edit waits for the reading
    std::vector<TFeed> feeds_;          // by lane
    std::vector<TLaneRule> laneRules_;
    TLaneRoutes routes_;
    std::array<TRoute, TLineParser::MaxChannels> route_{};  // routes_'s, for the values' path
    // In samples, the row being gathered for each lane (NaN: no value).
    std::vector<std::array<double, TLineParser::MaxChannels>> laneRows_;
    TRecorder *recorder_ = nullptr;
    TClock::time_point start_;
    TClock::time_point lastFlush_;
    std::vector<std::unique_ptr<TInput>> inputs_;  // by source
    std::vector<TLineValue> chartValues_;  // a run's values in all sources' numbering
    TSourceChannels channels_;        // which chart channel each source's is, and its shown name
    std::uint64_t refused_ = 0;       // values of a source's channel for which none was left
    // How lines are read, for every source.
    TLineFormat format_ = TLineFormat::Auto;
    std::string timeField_;
    double timeUnits_ = 1;
    std::string jsonTime_;
    double jsonUnits_ = 1;
    std::atomic<bool> stopping_{false};
    std::array<std::atomic<std::uint64_t>, 11> counts_{};
    bool timed_ = false;  // the lines carry their own time
    bool rows_ = true;    // see SetRows
    std::array<std::atomic<double>, TLineParser::MaxChannels> newest_;
    std::atomic<double> newestTime_;
    // Playing a record back: the line being gathered, the channels by name,
    // and what is counted beside the parser's counts.
    struct TRecorded {
        std::vector<TLineValue> Line;
        std::uint64_t InLine = 0;  // a bit for each channel in Line
        double Time = 0;           // Line's
        std::vector<std::pair<std::string, std::string>> Names;  // source and name; index: channel
        TLineCounts Counts;
        std::uint64_t Rebased = 0;
    } recorded_;
    TConsoleLog console_;
    mutable std::mutex lock_;  // names_, units_, lastText_, refusedNames_, recordError_ and routesShown_
    TLaneRoutes routesShown_;
    std::atomic<std::uint64_t> routesVersion_{0};
    std::vector<std::string> names_;
    std::vector<std::string> units_;
    std::string lastText_;
    std::vector<std::string> refusedNames_;
    std::string recordError_;
    std::atomic<std::uint64_t> namesVersion_{0};
    std::atomic<std::uint64_t> notRecorded_{0};
};

}  // namespace Kymoplot
