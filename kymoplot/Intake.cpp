/*
 * Takes the bytes and messages of one or more sources through each one's parser, numbers the
 * channels across sources, and passes the values to the recorder and to the feeds of the chart
 * lanes. A read enters by Read or ReadMessage, comes back from the parser by LineParsed, and goes
 * through TakeRun and Take to the feeds; recorded rows skip the parsers and join at Take. The
 * mutex reading_, the turn, keeps reads and layout changes apart, while lock_ guards the copies
 * that getters return. Where both are needed, the turn comes first.
 */
#include "Intake.h"

#include "Recorder.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace Kymoplot {

namespace {

// Marks a slot that got no value in the row being gathered.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// SetSources and SetLanes run here with the smallest set-up, one unnamed source and one lane
// without rules, so the other methods find an input and a feed from the start. The newest values
// begin as NaN, which tells a channel that has had no value from one that reads 0.
TIntake::TIntake(TFeed feed, TRecorder *recorder, TClock::time_point start)
    : recorder_(recorder), start_(start), lastFlush_(start)
{
    SetSources({});
    SetLanes({std::move(feed)}, {});
    for (std::atomic<double> &value : newest_)
        value.store(std::nan(""), std::memory_order_relaxed);
    newestTime_.store(std::nan(""), std::memory_order_relaxed);
}

// Taken under the turn, so the switch falls between two reads and not amid a line.
void TIntake::SetRows(bool rows)
{
    const std::lock_guard turn(reading_);
    rows_ = rows;
}

// Starts over with new parsers, so a line half read by an old one is lost, and the channel
// numbering begins anew. An empty list still makes one source, with an empty name. Names are made
// unique because they mark whose line or channel is meant: "a", "a", "a" become "a", "a-2", "a-3".
void TIntake::SetSources(std::vector<std::string> names)
{
    const std::lock_guard turn(reading_);
    if (names.empty())
        names.emplace_back();
    inputs_.clear();
    channels_ = TSourceChannels(int(names.size()));
    for (std::string &name : names) {
        const auto taken = [this](const std::string &name) {
            return std::any_of(inputs_.begin(), inputs_.end(), [&](const auto &input) { return input->Name == name; });
        };
        std::string unique = name;
        for (int n = 2; taken(unique); ++n)
            unique = name + '-' + std::to_string(n);
        inputs_.push_back(std::make_unique<TInput>(*this, int(inputs_.size()), unique));
        Configure(*inputs_.back());
    }
}

// Runs for a new input, and again for all inputs after a setting changes, so the settings hold
// whichever is set first, the sources or the format.
void TIntake::Configure(TInput &input)
{
    input.Parser.SetFormat(format_);
    if (timed_)
        input.Parser.SetTimeField(timeField_, timeUnits_);  // the parser gives seconds
    if (!jsonTime_.empty())
        input.Parser.SetJsonTime(jsonTime_, jsonUnits_);
}

void TIntake::SetTimeField(std::string_view field, double perSecond)
{
    const std::lock_guard turn(reading_);
    timeField_ = std::string(field);
    timeUnits_ = perSecond;
    timed_ = true;
    for (const auto &input : inputs_)
        Configure(*input);
}

void TIntake::SetFormat(TLineFormat format)
{
    const std::lock_guard turn(reading_);
    format_ = format;
    for (const auto &input : inputs_)
        Configure(*input);
}

void TIntake::SetJsonTime(std::string key, double perSecond)
{
    const std::lock_guard turn(reading_);
    jsonTime_ = std::move(key);
    jsonUnits_ = perSecond;
    for (const auto &input : inputs_)
        Configure(*input);
}

// Replaces the whole layout. feeds_, laneRows_ and routes_ are indexed by the same lane number and
// must keep the same length. Emptying route_ takes the channels' places away, so each is placed by
// the new rules when its route is next needed.
void TIntake::SetLanes(std::vector<TFeed> feeds, std::vector<TLaneRule> rules)
{
    const auto turn = Turn();
    feeds_ = std::move(feeds);
    laneRules_ = std::move(rules);
    routes_ = TLaneRoutes(int(feeds_.size()));
    route_.fill({});
    laneRows_.assign(feeds_.size(), {});
    for (auto &row : laneRows_)
        row.fill(NoValue);
    PublishRoutes();
}

// Takes the turn for a read, but first stands back while Held wants it. Without that wait a busy
// reader could take the mutex again between two of Held's tries and keep a layout change waiting
// for long.
std::unique_lock<std::mutex> TIntake::Turn()
{
    while (holding_.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    return std::unique_lock(reading_);
}

// Runs change with no read under way. takeAll runs once more after the turn is won, because the
// reader may have pushed values since the last try, and those belong to the layout as it was
// before change alters it.
void TIntake::Held(const std::function<void()> &takeAll, const std::function<void()> &change)
{
    holding_.store(true, std::memory_order_release);
    std::unique_lock turn(reading_, std::defer_lock);
    // A read that waits for room in a full feed holds the turn until the
    // charts take from it: take, and try again.
    while (!turn.try_lock()) {
        try {
            takeAll();
        } catch (...) {
            // Left set, holding_ would keep later callers of Turn asleep for good.
            holding_.store(false, std::memory_order_release);
            throw;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    holding_.store(false, std::memory_order_release);
    takeAll();
    change();
}

// Gives a channel its lane by the rules, then a slot in it. A lane number beyond the last one
// falls to the last: with 2 lanes, lane 5 becomes lane 1. The name is copied out so that lock_ is
// free again before PublishRoutes takes it.
TIntake::TRoute TIntake::Place(int channel)
{
    std::string name;
    {
        const std::lock_guard lock(lock_);
        if (std::size_t(channel) < names_.size())
            name = names_[std::size_t(channel)];
    }
    // A lane may name a channel of several sources' by its full name, which
    // it only takes once another source shares its name.
    const int lane = std::min(LaneOf(laneRules_, name, channel, channels_.FullName(channel)), routes_.Lanes() - 1);
    const TRoute route = routes_.Place(channel, lane);
    route_[std::size_t(channel)] = route;
    PublishRoutes();
    return route;
}

// The copy comes before the version, and the release order makes a reader that sees the new number
// with an acquire load find these routes, or later ones, in Routes.
void TIntake::PublishRoutes()
{
    {
        const std::lock_guard lock(lock_);
        routesShown_ = routes_;
    }
    routesVersion_.fetch_add(1, std::memory_order_release);
}

TLaneRoutes TIntake::Routes() const
{
    const std::lock_guard lock(lock_);
    return routesShown_;
}

// Returns false and leaves the routes as they are when the channel or lane is out of range, the
// channel has no place yet, or it already stands in that lane. moved runs with the turn still
// held, so no value can arrive between the new route and what the caller does about it.
bool TIntake::MoveChannel(int channel, int lane, const std::function<void()> &takeAll,
                          const std::function<void(TRoute from, TRoute to)> &moved)
{
    bool done = false;
    Held(takeAll, [&] {
        if (channel < 0 || channel >= TLineParser::MaxChannels || lane < 0 || lane >= routes_.Lanes())
            return;
        const TRoute from = route_[std::size_t(channel)];
        if (from.Lane < 0 || from.Lane == lane)
            return;
        const TRoute to = routes_.Place(channel, lane);
        route_[std::size_t(channel)] = to;
        // A slot freed before gets no more values, and one taken again starts empty.
        laneRows_[std::size_t(from.Lane)][std::size_t(from.Slot)] = NoValue;
        PublishRoutes();
        moved(from, to);
        done = true;
    });
    return done;
}

// routes_, feeds_ and laneRows_ grow together under the turn, so the number returned indexes all
// three.
int TIntake::AddLane(TFeed feed, const std::function<void()> &takeAll)
{
    int lane = -1;
    Held(takeAll, [&] {
        lane = routes_.AddLane();
        feeds_.push_back(std::move(feed));
        laneRows_.emplace_back().fill(NoValue);
        PublishRoutes();
    });
    return lane;
}

bool TIntake::RemoveLane(int lane, const std::function<void()> &takeAll)
{
    bool done = false;
    Held(takeAll, [&] {
        if (!routes_.RemoveLane(lane))
            return;
        feeds_.erase(feeds_.begin() + lane);
        laneRows_.erase(laneRows_.begin() + lane);
        // Lanes above the removed one move down by one, as their feeds just did: after lane 1
        // goes, a channel of lane 3 is found in lane 2.
        for (TRoute &route : route_)
            if (route.Lane > lane)
                --route.Lane;
        PublishRoutes();
        done = true;
    });
    return done;
}

// Received sets the stamp before the parser is fed, since the values of these bytes take their
// time of arrival from it. The console gets the bytes whatever the parser makes of them. Publish
// comes at the end, so the counters move once a read and not once a line.
void TIntake::Read(std::string_view bytes, int source)
{
    const auto turn = Turn();
    TInput &input = Input(source);
    ToConsole(input, bytes, Received(input));
    input.Parser.Feed(bytes);
    Publish();
}

void TIntake::ReadMessage(std::string_view payload, std::string_view topic, int source)
{
    const auto turn = Turn();
    TInput &input = Input(source);
    const std::uint64_t stamp = Received(input);
    {
        // A message a line (or more), after its topic.
        std::string shown;
        // For topic "lab/t" and payload "21" the console shows "lab/t: 21" on a line of its own. A
        // newline is added only where the payload lacks one, and the parser gets the payload
        // without these additions.
        if (!topic.empty())
            shown.append(topic).append(": ");
        shown.append(payload);
        if (shown.empty() || shown.back() != '\n')
            shown.push_back('\n');
        ToConsole(input, shown, stamp);
    }
    input.Parser.ParseMessage(payload, topic);
    Publish();
}

void TIntake::ToConsole(TInput &input, std::string_view bytes, std::uint64_t stamp)
{
    // A lone source's lines cannot be mixed with another's, so its bytes go on unsplit and without
    // a name.
    if (inputs_.size() == 1) {
        console_.Append(bytes, stamp);
        return;
    }
    // Whole lines only, each after its source's name: sources take turns
    // mid-line. A line longer than a line may be (which the parser drops)
    // goes as far as it came.
    std::string lines;
    for (;;) {
        // From source "a", the chunk "12" gives nothing yet; a following "3", newline, "4" gives
        // the line "a: 123", and "4" stays in ConsoleLine for the next chunk.
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            break;
        lines.append(input.Name).append(": ").append(input.ConsoleLine).append(bytes.substr(0, end + 1));
        input.ConsoleLine.clear();
        bytes.remove_prefix(end + 1);
    }
    input.ConsoleLine.append(bytes);
    if (input.ConsoleLine.size() > TLineParser::MaxLineBytes) {
        lines.append(input.Name).append(": ").append(input.ConsoleLine).push_back('\n');
        input.ConsoleLine.clear();
    }
    if (!lines.empty())
        console_.Append(lines, stamp);
}

// Counts microseconds from start_ on. TakeRun divides by 1e6 to get seconds, while the recorder is
// given the stamp as it is.
std::uint64_t TIntake::Received(TInput &input)
{
    const auto stamp =
        std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - start_).count());
    input.Parser.SetStamp(stamp);
    return stamp;
}

void TIntake::Connected(int source)
{
    const auto turn = Turn();
    Input(source).Parser.Connected();
    Publish();
}

// endedWhole says whether an unfinished last line may count as a complete one or has to be
// dropped.
void TIntake::Restart(bool endedWhole, int source)
{
    const auto turn = Turn();
    TLineParser &parser = Input(source).Parser;
    if (endedWhole)
        parser.Finish();
    else
        parser.DropPartialLine();
    Publish();
}

void TIntake::Close()
{
    const auto turn = Turn();
    FlushRecord();
}

void TIntake::End(int source)
{
    const auto turn = Turn();
    // Finish comes before the flush, so that values it still gets out of the last line are in the
    // record when that is flushed.
    Input(source).Parser.Finish();
    Publish();
    FlushRecord();
}

// However often this is called, it flushes the record at most once in 100 ms.
void TIntake::Idle()
{
    const auto turn = Turn();
    const TClock::time_point now = TClock::now();
    if (now - lastFlush_ < std::chrono::milliseconds(100))
        return;
    lastFlush_ = now;
    FlushRecord();
}

// The error text and the count are copied out of the recorder here, with the turn held, so
// RecordError can answer under lock_ alone without touching the recorder.
void TIntake::FlushRecord()
{
    if (!recorder_)
        return;
    recorder_->Flush();
    notRecorded_.store(recorder_->NotRecorded(), std::memory_order_relaxed);
    const std::lock_guard lock(lock_);
    recordError_ = recorder_->Error();
}

// Turns a source's channel number into the one used across all sources; a negative result is no
// usable channel. When a channel is first met it is also named, or listed as refused. One without
// a name is listed by its number counted from 1: channel 4 of source "b" as "5@b". name is false
// when the caller names the channel itself.
int TIntake::ChartChannelOf(TInput &input, int channel, bool name)
{
    bool made = false;
    const int chart = channels_.Of(input.Index, channel, made);
    const std::string given = made && channel < input.Parser.Channels() ? input.Parser.Name(channel) : std::string();
    if (made && chart == TSourceChannels::Refused) {
        const std::lock_guard lock(lock_);
        if (refusedNames_.size() < TLineParser::MaxRefusedNames)
            refusedNames_.push_back((given.empty() ? std::to_string(channel + 1) : given) + '@' + input.Name);
    } else if (made && name) {
        Name(chart, given, NameOf(input));
    }
    return chart;
}

void TIntake::ChannelNamed(TInput &input, int channel, const std::string &name)
{
    // Asks for the number without naming, since Name follows with the name just given and would
    // otherwise run twice for a new channel.
    if (const int chart = ChartChannelOf(input, channel, false); chart >= 0)
        Name(chart, name, NameOf(input));
}

void TIntake::Name(int channel, const std::string &name, const std::string &source)
{
    if (recorder_)
        recorder_->Name(channel, name, source);
    // A new name can alter how other channels are shown, as when two sources now share it, so the
    // channels whose text changed come back here. names_ is brought up to date before RouteOf,
    // because Place reads the name from it to choose the lane.
    const std::vector<int> changed = channels_.Name(channel, name, source);
    {
        const std::lock_guard lock(lock_);
        if (names_.size() <= std::size_t(channel))
            names_.resize(std::size_t(channel) + 1);
        for (const int each : changed)
            names_[std::size_t(each)] = channels_.Shown(each);
        names_[std::size_t(channel)] = channels_.Shown(channel);
    }
    // Placed by its name when it has one; the others whose shown names
    // changed with it (a name now shared) are captioned anew where they stand.
    const TRoute route = RouteOf(channel);
    feeds_[std::size_t(route.Lane)]->SetCaption(route.Slot, Caption(channel));
    for (const int each : changed)
        if (const TRoute other = route_[std::size_t(each)]; each != channel && other.Lane >= 0)
            feeds_[std::size_t(other.Lane)]->SetCaption(other.Slot, Caption(each));
    // Raised last, so that whoever sees the new version reads names that are already in place.
    namesVersion_.fetch_add(1, std::memory_order_release);
}

void TIntake::ChannelUnit(TInput &input, int channel, const std::string &unit)
{
    channel = ChartChannelOf(input, channel);
    if (channel < 0)
        return;
    {
        const std::lock_guard lock(lock_);
        // units_ grows only as far as the highest channel that was given a unit, so it may be
        // shorter than the number of channels.
        if (units_.size() <= std::size_t(channel))
            units_.resize(std::size_t(channel) + 1);
        units_[std::size_t(channel)] = unit;
    }
    namesVersion_.fetch_add(1, std::memory_order_release);
}

// In order with the values: those before it go, the line's own stay.
void TIntake::ChannelCleared(TInput &input, int channel)
{
    channel = ChartChannelOf(input, channel);
    if (channel < 0)
        return;
    const TRoute route = RouteOf(channel);
    Kymoline::TKymolineFeed &feed = *feeds_[std::size_t(route.Lane)];
    // A clear waits for room as values do, since it goes through the same feed.
    WaitForRoom(feed, 1);
    feed.ClearChannel(route.Slot);
}

void TIntake::TextLine(TInput &input, std::string_view text)
{
    // Enough to read in a status bar; cut where a character starts.
    constexpr std::size_t Most = 240;
    std::size_t length = std::min(text.size(), Most);
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character takes bytes
    // 239 and 240, counted from 0, a cut at 240 would split it, so length goes back to 239.
    while (length < text.size() && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    const std::lock_guard lock(lock_);
    lastText_.clear();
    if (inputs_.size() > 1)
        lastText_.append(input.Name).append(": ");
    lastText_.append(text.substr(0, length));
}

// Runs of values of one time: the line's, or (Teleplot's samples) each value's own.
void TIntake::LineParsed(TInput &input, std::span<const TLineValue> values)
{
    // NaN is unequal to itself, so by == alone each value without a time would become a run of its
    // own. With times NaN, NaN, 5, 5, 6 the runs hold 2, 2 and 1 values.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (std::size_t from = 0; from < values.size();) {
        std::size_t to = from + 1;
        while (to < values.size() && same(values[to].Time, values[from].Time))
            ++to;
        TakeRun(input, values.subspan(from, to - from), values[from].Time);
        from = to;
    }
}

// The run's time on the axis: the time its line came, or the device's own.
void TIntake::TakeRun(TInput &input, std::span<const TLineValue> values, double own)
{
    const TLineParser &parser = input.Parser;
    const double received = double(parser.Stamp()) / 1e6;
    const double device = std::isnan(own) ? parser.LineTime() : own;
    // Stays set once a device time was seen, so later lines without one still go through the clock
    // and lie on the same axis as the others.
    input.DeviceTimed = input.DeviceTimed || !std::isnan(device);
    const bool timed = timed_ || input.DeviceTimed;
    // A value's own time is its channel's: channels that send their samples
    // in batches go back and forth between them, which is no reset of the
    // device's clock. (A run of own times is one channel's.)
    TDeviceClock &clock = std::isnan(own) ? input.Clock : input.ChannelClocks[std::size_t(values.front().Channel)];
    const double time = timed ? clock.Map(device, received) : received;
    if (inputs_.size() > 1) {
        // In all sources' numbering; a channel none was left for is counted.
        chartValues_.clear();
        // Each value is copied, because the parser's span is read-only and in the source's own
        // numbering. Afterwards values views chartValues_, which the next run overwrites.
        for (TLineValue value : values) {
            value.Channel = ChartChannelOf(input, value.Channel);
            if (value.Channel >= 0)
                chartValues_.push_back(value);
            else
                ++refused_;
        }
        values = chartValues_;
    }
    // Values on a device's clock are recorded at the mapped time that the chart draws; the others
    // keep the whole microsecond stamp.
    if (recorder_ && timed)
        recorder_->WriteAt(time, values);
    else if (recorder_)
        recorder_->Write(parser.Stamp(), values);
    Take(time, values);
}

void TIntake::Take(double time, std::span<const TLineValue> values)
{
    newestTime_.store(time, std::memory_order_relaxed);
    // Several sources' lines are not rows of one another's channels.
    if (!rows_ || inputs_.size() > 1) {
        // Each value to its channel alone: a channel the line lacks has no
        // gap there, its trace joins its values on either side.
        WaitForRoom(values.size());
        for (const TLineValue &value : values) {
            // Stored even when Plot is false, so a value that is not drawn still counts as the
            // channel's newest.
            newest_[std::size_t(value.Channel)].store(value.Value, std::memory_order_relaxed);
            if (value.Plot) {
                const TRoute route = RouteOf(value.Channel);
                feeds_[std::size_t(route.Lane)]->PushAt(route.Slot, time, value.Value);
            }
        }
        return;
    }
    // A channel that stands twice in a line starts another row, so that
    // neither of its values overwrites the other.
    std::uint64_t inRow = 0;
    for (const TLineValue &value : values) {
        newest_[std::size_t(value.Channel)].store(value.Value, std::memory_order_relaxed);
        if (!value.Plot)
            continue;
        // One bit for each channel, so the shift needs channel numbers below 64. Channels 0, 1, 0
        // in one line make two rows at the same time: the first with both, the second with channel
        // 0 alone and NaN for channel 1.
        const std::uint64_t bit = std::uint64_t(1) << value.Channel;
        if (inRow & bit) {
            PushRows(time);
            inRow = 0;
        }
        inRow |= bit;
        const TRoute route = RouteOf(value.Channel);
        laneRows_[std::size_t(route.Lane)][std::size_t(route.Slot)] = value.Value;
    }
    if (inRow != 0)
        PushRows(time);
}

// Gathers recorded rows back into lines: successive rows of the same time belong together until a
// channel comes a second time. Rows a, b, a at one time become the lines {a, b} and {a}. The last
// line is still held when the rows end, so EndOfRecorded has to be called after them.
void TIntake::TakeRecorded(const TRecordRow &row)
{
    const auto turn = Turn();
    TRecorded &recorded = recorded_;
    const double time = row.Time;
    // Counted before the channel is looked up, so the mark is kept even when the row itself is
    // refused.
    recorded.Rebased += row.Rebased;
    const int channel = RecordedChannel(row.Channel, row.Source);
    if (channel < 0)
        return;
    const std::uint64_t bit = std::uint64_t(1) << channel;
    if (!recorded.Line.empty() && (time != recorded.Time || (recorded.InLine & bit)))
        EndRecordedLine();
    recorded.Time = time;
    recorded.InLine |= bit;
    recorded.Line.push_back({channel, row.Value});
}

// TakeRecorded leaves the published counters alone; the replay's totals are brought out here, once
// its last line is in.
void TIntake::EndOfRecorded()
{
    const auto turn = Turn();
    EndRecordedLine();
    Publish();
}

// Sends the gathered line the way a live one goes, to the recorder and then to Take, but at its
// recorded time with no clock in between. With nothing gathered it does nothing. The counts are
// kept apart from the parsers' and added to them in Publish.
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
int TIntake::RecordedChannel(std::string_view name, std::string_view source)
{
    auto &names = recorded_.Names;
    // Few channels, mostly the same few names in turn: a look along them is quicker than a hash.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].second == name && names[i].first == source)
            return int(i);
    // Each row of a refused channel is counted, but its name is listed once.
    if (names.size() >= std::size_t(TLineParser::MaxChannels)) {
        ++recorded_.Counts.Refused;
        std::string refused(name);
        if (!source.empty())
            refused.append("@").append(source);
        const std::lock_guard lock(lock_);
        if (refusedNames_.size() < TLineParser::MaxRefusedNames && std::find(refusedNames_.begin(), refusedNames_.end(), refused) == refusedNames_.end())
            refusedNames_.push_back(std::move(refused));
        return -1;
    }
    // The position in names is the channel's number, so entries must keep their places. Source and
    // name are copied, as the row's views may not last.
    names.emplace_back(source, name);
    Name(int(names.size()) - 1, names.back().second, names.back().first);
    return int(names.size()) - 1;
}

// Waits for the chart to take the last frame's values rather than drop any;
// a source that cannot wait (a datagram) has the kernel's buffer.
void TIntake::WaitForRoom(std::size_t values)
{
    // Each feed is asked for room for the whole line, since all of its values may go to one lane.
    for (const TFeed &feed : feeds_)
        WaitForRoom(*feed, values);
}

// Sleeps with the turn held, which is why Held calls takeAll while it tries for the turn.
// stopping_ or a closed feed ends the wait even without room, so a reader is not stuck once
// nothing takes from the feed any more.
void TIntake::WaitForRoom(Kymoline::TKymolineFeed &feed, std::size_t values)
{
    while (!feed.HasRoom(values) && !stopping_.load(std::memory_order_relaxed) && !feed.Closed())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// A row to every lane that shows a channel, so that in samples the lanes
// keep step: each of their channels takes a value or NaN.
void TIntake::PushRows(double time)
{
    for (std::size_t lane = 0; lane < feeds_.size(); ++lane) {
        // (Not "slots": Qt's keyword.)
        const std::size_t width = std::size_t(routes_.Slots(int(lane)));
        if (width == 0)
            continue;
        auto &row = laneRows_[lane];
        Kymoline::TKymolineFeed &feed = *feeds_[lane];
        WaitForRoom(feed, width);
        feed.PushRowAt(time, std::span<const double>(row.data(), width));  // the record's time: a replay draws the same
        // Back to NaN, so a channel missing from the next row leaves a gap there rather than
        // repeating this value.
        std::fill(row.begin(), row.begin() + std::ptrdiff_t(width), NoValue);
    }
}

// Sums the counters anew from all parsers, so nothing is added twice however often it runs. The
// rebased total takes in the channel clocks as well, while missing times come from each source's
// main clock alone.
void TIntake::Publish()
{
    TLineCounts counts;
    std::uint64_t rebased = recorded_.Rebased, missing = 0;
    for (const auto &input : inputs_) {
        const TLineCounts &own = input->Parser.Counts();
        counts.Lines += own.Lines;
        counts.Values += own.Values;
        counts.Skipped += own.Skipped;
        counts.LongLines += own.LongLines;
        counts.NoiseLines += own.NoiseLines;
        counts.PartialLines += own.PartialLines;
        counts.Refused += own.Refused;
        counts.TextLines += own.TextLines;
        counts.BadLines += own.BadLines;
        rebased += input->Clock.Rebased();
        for (const TDeviceClock &clock : input->ChannelClocks)
            rebased += clock.Rebased();
        missing += input->Clock.Missing();
    }
    const TLineCounts &recorded = recorded_.Counts;
    // The order here is the one Counts reads by index. The static_assert below catches a differing
    // number of entries but not two that are swapped, so change both places together.
    const std::uint64_t totals[] = {counts.Lines + recorded.Lines,
                                    counts.Values + recorded.Values,
                                    counts.Skipped,
                                    counts.LongLines,
                                    counts.NoiseLines,
                                    counts.PartialLines,
                                    counts.Refused + recorded.Refused + refused_,
                                    rebased,
                                    missing,
                                    counts.TextLines,
                                    counts.BadLines};
    static_assert(std::size(totals) == std::tuple_size_v<decltype(counts_)>);
    for (std::size_t i = 0; i < counts_.size(); ++i)
        counts_[i].store(totals[i], std::memory_order_relaxed);
    // The names a source's parser refused (one source: those alone).
    if (counts.Refused > 0) {
        const std::lock_guard lock(lock_);
        for (const auto &input : inputs_)
            for (const std::string &name : input->Parser.RefusedNames()) {
                // The parsers' whole lists are gone through on each call, hence the look for a
                // name that is already there.
                std::string shown = inputs_.size() > 1 ? name + '@' + input->Name : name;
                if (refusedNames_.size() < TLineParser::MaxRefusedNames &&
                    std::find(refusedNames_.begin(), refusedNames_.end(), shown) == refusedNames_.end())
                    refusedNames_.push_back(std::move(shown));
            }
    }
}

// Each counter is loaded by itself, so a call during Publish may mix old totals with new ones.
TIntakeCounts TIntake::Counts() const
{
    const auto at = [this](std::size_t i) { return counts_[i].load(std::memory_order_relaxed); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10)};
}

// Returns a copy, since a read may change units_ as soon as lock_ is released.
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

// Takes lock_ itself, so Name calls it only after letting that lock go. A channel without a name
// is shown by its number.
QString TIntake::Caption(int channel) const
{
    const std::lock_guard lock(lock_);
    const bool named = channel >= 0 && std::size_t(channel) < names_.size() && !names_[std::size_t(channel)].empty();
    return named ? QString::fromStdString(names_[std::size_t(channel)]) : QString::number(channel);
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
