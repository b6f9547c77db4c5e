#include "CustomKymoline.h"

#include "ChannelMenu.h"
#include "ChannelPalette.h"
#include "ChartAccessibility.h"
#include "DataCommands.h"
#include "Numerics.h"
#include "ScaleFit.h"
#include "ValueText.h"

#include <kymoline/ErrorDisplay.h>

#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <array>
#include <climits>
#include <cmath>
#include <exception>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace Kymoline {

namespace {

// Whether bytes more could still be had. Asked of the system directly where
// it can be: untouched pages cost nothing there, where an allocator's own
// bookkeeping (a sanitizer's shadow of every byte) would write them all.
bool MemoryLeft(std::size_t bytes)
{
#ifdef Q_OS_UNIX
    void *probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, bytes);
    return true;
#else
    // Called as functions, not through a new-expression: compilers may drop
    // an allocation made by one that nothing reads, and did.
    try {
        ::operator delete(::operator new(bytes));
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
#endif
}

}  // namespace

TCustomKymoline::TScrollNotice::~TScrollNotice()
{
    if (!chart_ || chart_->ScrollBack() == before_)
        return;
    Announce(chart_.data(), TChartChange::WindowMoved);
    emit chart_->scrollBackChanged(chart_->ScrollBack());
}

TCustomKymoline::TCustomKymoline(QWidget *owner) : TGraphicControl(owner)
{
    InstallChartAccessibility();
    channelMenu_ = std::make_unique<TChannelMenu>(*this, [this](int index) { return ChannelColor(index); });
    setPopupMenu(channelMenu_->Menu());
    dataCommands_ = std::make_unique<TDataCommands>(*this);
    resize(100, 100);
}

bool TCustomKymoline::DataCommands() const
{
    return dataCommands_->Shown();
}

// The colour setters run with the parent set: an edition that draws on every
// write draws background and grid once here, on a window already shown.
void TCustomKymoline::FinishConstruction()
{
    setColorBackground(clBlack);
    setColorGrid(clGreen);
    setAlign(alClient);
}

void TCustomKymoline::setHTickCount(quint8 count)
{
    const TScrollNotice notice(this);
    const bool changed = hTickCount_ != count;
    hTickCount_ = count;
    view_.Fit();  // a wider window may reach past the oldest
    TickCountWritten(changed);
}

bool TCustomKymoline::MetaInRange(const char *property, long long value, long long lowest, long long highest) const
{
    if (value >= lowest && value <= highest)
        return true;
    qWarning("%s: %s %lld refused, it takes %lld to %lld; unchanged", metaObject()->className(), property, value, lowest,
             highest);
    return false;
}

// The grid writes of the direct edition paint at once: an error of that
// paint is shown through the error display, never raised through Qt.
void TCustomKymoline::setColorBackground(const QColor &color)
{
    if (color.isValid())
        Guarded([&] { setColorBackground(RgbToColor(color.rgb())); })();
    else
        qWarning("%s: ColorBackground refused, not a valid colour; unchanged", metaObject()->className());
}

void TCustomKymoline::setColorGrid(const QColor &color)
{
    if (color.isValid())
        Guarded([&] { setColorGrid(RgbToColor(color.rgb())); })();
    else
        qWarning("%s: ColorGrid refused, not a valid colour; unchanged", metaObject()->className());
}

void TCustomKymoline::MetaSetHGridCount(int count)
{
    if (MetaInRange("HGridCount", count, 0, 255))
        Guarded([&] { setHGridCount(quint8(count)); })();
}

void TCustomKymoline::MetaSetHTickCount(int count)
{
    if (MetaInRange("HTickCount", count, 0, 255))
        setHTickCount(quint8(count));
}

// The one write that can fail inside the range: memory for the new rows.
void TCustomKymoline::MetaSetHistoryLength(int length)
{
    if (!MetaInRange("HistoryLength", length, 1, MaxHistoryLength))
        return;
    try {
        setHistoryLength(length);
    } catch (const std::exception &error) {
        qWarning("%s: HistoryLength %d refused (%s); unchanged", metaObject()->className(), length, error.what());
    }
}

void TCustomKymoline::AddPoint(int Index, int Value, const QString &Caption)
{
    AddPoint(Index, static_cast<double>(Value), Caption);  // exact: a double holds every int
}

void TCustomKymoline::AddPoint(int Index, double Value, const QString &Caption)
{
    const bool outside = Value > max_ || Value < min_;
    if (outside && rangePolicy_ == TRangePolicy::Raise)
        throw ERangeError(QStringLiteral("Point value out of range (%1)").arg(ValueString(Value)));
    if (Index < 0 || Index > history_.LastChannel() + 1 || Index >= MaxChannels)
        throw ERangeError(QStringLiteral("Channel index out of range (%1)").arg(Index));

    const TScrollNotice notice(this);
    Store(Index, Value, &Caption);
    PointAdded();
}

// Channels are made in order; channel 0 exists before its first point, so
// its item (and any item a new channel still lacks) is made with the first
// value: item i always belongs to channel i.
void TCustomKymoline::NewChannelsUpTo(int index)
{
    while (history_.LastChannel() < index) {
        history_.AddChannel();
        Announce(this, TChartChange::ChannelMade, history_.LastChannel());
    }
    while (channelMenu_->Count() < index + 1)
        channelMenu_->Add(history_.Visible(channelMenu_->Count()));
}

void TCustomKymoline::Store(int index, double value, const QString *caption)
{
    if (index >= channelMenu_->Count())  // the channel or its item still to make
        NewChannelsUpTo(index);
    if (caption)
        channelMenu_->Item(index)->setCaption(*caption);
    history_.Push(index, value);
    if (IsFractionOrNaN(value))
        realValues_ = true;
    if ((value > max_ || value < min_) && rangePolicy_ != TRangePolicy::Fit)
        ++outOfRange_;
    view_.Received(index);
}

std::shared_ptr<TKymolineFeed> TCustomKymoline::OpenFeed(std::size_t capacity)
{
    auto feed = std::make_shared<TKymolineFeed>(capacity);
    feeds_.push_back(feed);
    if (!feedTimer_) {
        feedTimer_ = new QTimer(this);
        feedTimer_->setTimerType(Qt::PreciseTimer);
        connect(feedTimer_, &QTimer::timeout, this, [this] { TakeFeeds(); });
    }
    if (!feedTimer_->isActive())
        feedTimer_->start((1000 + frameRate_ - 1) / frameRate_);  // never more often than FrameRate
    return feed;
}

// Through Qt (the frame's timer, the meta-object): nothing raises, a new
// row that does not fit in memory is shown through the error display.
void TCustomKymoline::TakeFeeds()
{
    Guarded([this] { TakeFeedValues(); })();
}

// Once a frame: everything the feeds hold, then one repaint. A feed nobody
// else holds any more is emptied and let go. A value for a channel the
// memory cannot hold is counted as dropped by its feed, and the chart goes
// on with the channels it has.
void TCustomKymoline::TakeFeedValues()
{
    const TScrollNotice notice(this);
    std::size_t taken = 0;
    for (const std::shared_ptr<TKymolineFeed> &feed : feeds_) {
        int unmade = MaxChannels;  // the first channel found too big for the memory this frame
        quint64 lost = 0;
        const auto take = [&](int channel, double value) {
            const bool made = channel < channelMenu_->Count();  // inline: the common case
            if (!made && (channel >= unmade || !MakeChannelsUpTo(channel))) {
                unmade = std::min(unmade, channel);
                ++lost;
                return;
            }
            Store(channel, value, nullptr);
        };
        const auto name = [&](int channel, const QString &caption) {
            if (channel < unmade && MakeChannelsUpTo(channel))
                channelMenu_->Item(channel)->setCaption(caption);
            else
                unmade = std::min(unmade, channel);
        };
        taken += feed->Drain(take, name);
        feed->DropTaken(lost);
    }
    std::erase_if(feeds_, [](const std::shared_ptr<TKymolineFeed> &feed) { return feed.use_count() == 1; });
    if (feeds_.empty() && feedTimer_)
        feedTimer_->stop();
    if (taken > 0)
        FeedTaken();
}

// Makes the channels up to index if they are not there yet; false when the
// memory cannot hold them and a margin, said once until a channel is made again (said
// later: a dialog now would run frames inside this one).
bool TCustomKymoline::MakeChannelsUpTo(int index)
{
    if (index < channelMenu_->Count())
        return true;
    try {
        // A channel is made only while as much again is left for the frames
        // that draw it: at the edge of the memory, any of their allocations
        // would fail instead.
        const std::size_t rowBytes = std::size_t(history_.Length()) * sizeof(double) * 2;
        if (MemoryLeft(std::max(rowBytes, HeadroomBytes))) {
            NewChannelsUpTo(index);
            memoryShort_ = false;
            return true;
        }
    } catch (const std::bad_alloc &) {
    }
    if (!memoryShort_) {
        memoryShort_ = true;
        const double megabytes = double(history_.Length()) * sizeof(double) / (1 << 20);
        ShowErrorMessageLater(QStringLiteral("Not enough memory for channel %1 (a history of %2 values, %3 MB): "
                                             "its values are dropped")
                                  .arg(history_.LastChannel() + 1)
                                  .arg(history_.Length())
                                  .arg(megabytes, 0, 'f', 1));
    }
    return false;
}

TCustomKymoline::~TCustomKymoline()
{
    for (const std::shared_ptr<TKymolineFeed> &feed : feeds_)
        feed->Close();
}

void TCustomKymoline::setFrameRate(int rate)
{
    if (rate < 1 || rate > MaxFrameRate)
        throw ERangeError(QStringLiteral("Frame rate out of range (%1)").arg(rate));
    if (rate == frameRate_)
        return;
    frameRate_ = rate;
    if (feedTimer_ && feedTimer_->isActive())
        feedTimer_->start((1000 + frameRate_ - 1) / frameRate_);  // never more often than FrameRate
}

void TCustomKymoline::MetaSetFrameRate(int rate)
{
    if (MetaInRange("FrameRate", rate, 1, MaxFrameRate))
        setFrameRate(rate);
}

void TCustomKymoline::setSpan(int samples)
{
    if (samples < 0 || samples > MaxHistoryLength)
        throw ERangeError(QStringLiteral("Span out of range (%1)").arg(samples));
    if (samples == span_)
        return;
    const TScrollNotice notice(this);
    span_ = samples;
    view_.Unfreeze();
    view_.Fit();
    Invalidate();
}

void TCustomKymoline::MetaSetSpan(int samples)
{
    if (MetaInRange("Span", samples, 0, MaxHistoryLength))
        setSpan(samples);
}

void TCustomKymoline::setRangePolicy(TRangePolicy policy)
{
    if (policy != TRangePolicy::Raise && policy != TRangePolicy::Clip && policy != TRangePolicy::Fit) {
        qWarning("%s: RangePolicy %d refused, not a policy; unchanged", metaObject()->className(), int(policy));
        return;
    }
    if (policy == rangePolicy_)
        return;
    rangePolicy_ = policy;
    Invalidate();
}

QString TCustomKymoline::ValueString(double value)
{
    char text[ValueTextSize];
    const int length = FormatValue(value, text);
    return length > 0 ? QString::fromLatin1(text, length) : QStringLiteral("no value");
}

// Span's columns hold samples evenly from the left edge to the right one; the
// tick grid's samples lie a tick apart back from the right edge.
double TCustomKymoline::SampleAt(int index, int x) const
{
    const long long n = WindowSamples(), w = width();
    if (n <= 0 || w <= 0)
        return std::nan("");
    long long back;
    if (span_ > 0) {
        const long long j = n > 1 && w > 1 ? std::llround(double(x) * double(n - 1) / double(w - 1)) : n - 1;
        back = n - 1 - std::clamp(j, 0LL, n - 1);
    } else {
        back = std::clamp(std::llround(double(w - x) * HTickCount() / double(w)), 0LL, n - 1);
        if (view_.Frozen()) {
            const std::vector<double> &shown = view_.Shown(index);
            return back < static_cast<long long>(shown.size()) ? shown[std::size_t(back)] : std::nan("");
        }
    }
    back += view_.ChannelScroll(index);
    return back < view_.DrawnSamples(index) ? history_.Back(index, int(back)) : std::nan("");
}

QString TCustomKymoline::ValuesAt(int x) const
{
    QStringList values;
    for (int i = 0; i < history_.ChannelCount(); ++i)
        if (ChannelDrawn(i))
            values << ValueString(SampleAt(i, x));
    return values.isEmpty() ? ValueString(std::nan("")) : values.join(QStringLiteral("; "));
}

int TCustomKymoline::WindowSamples() const
{
    return span_ > 0 ? std::min(span_, history_.Length()) : TickWindowSamples();
}

// Under Raise a stored value lies within Min..Max unless the range changed
// since (drawn off the scale, as it always was) or it came through a feed;
// once one has come that way, values are drawn on the edge they lie beyond.
bool TCustomKymoline::ClampsValues() const
{
    return rangePolicy_ != TRangePolicy::Raise || outOfRange_ > 0;
}

std::pair<double, double> TCustomKymoline::ViewRange() const
{
    if (rangePolicy_ != TRangePolicy::Fit)
        return {min_, max_};
    TExtent extent;
    for (int i = 0; i < history_.ChannelCount(); ++i) {
        if (!ChannelDrawn(i))
            continue;
        if (view_.Frozen()) {
            for (double value : view_.Shown(i))
                extent.Add(value);
            continue;
        }
        const int scroll = view_.ChannelScroll(i);
        extent.Add(history_.Extent(i, scroll, std::min(WindowSamples(), history_.Received(i) - scroll)));
    }
    if (extent.Empty())
        return {min_, max_};
    return FitRange(extent.Least, extent.Greatest);
}

std::shared_ptr<const TRowScale> TCustomKymoline::ScaleRows(int span, int first) const
{
    const auto [low, high] = ViewRange();
    return rowScales_.Get(span, low, high, first, ClampsValues(), rangePolicy_ == TRangePolicy::Raise);
}

TPopupMenu *TCustomKymoline::ChannelMenu() const
{
    return channelMenu_->Menu();
}

TMenuItem *TCustomKymoline::ChannelItem(int index) const
{
    return channelMenu_->Item(index);
}

TColor TCustomKymoline::ChannelColor(int index) const
{
    return PaletteColor(index);
}

// The colour comes first: a program's colour handler may change anything
// (the history length, the channels, the pause), so what a trace reads is
// worked out after it.
void TCustomKymoline::DrawChannelTraces(TCanvas &canvas, std::span<const int> columns, const TRowScale &scale) const
{
    TTickRows scratch;
    for (int i = 0; i < history_.ChannelCount(); ++i) {
        if (!ChannelDrawn(i))
            continue;
        const TColor color = ChannelColor(i);
        if (i >= history_.ChannelCount() || !ChannelDrawn(i))
            continue;
        canvas.Pen = {color, 1};
        TickRows(i, int(columns.size()), scale, scratch)
            .Trace(columns, [&](std::span<const QPoint> line) { canvas.Polyline(line); },
                   [&](QPoint dot) {
                       canvas.MoveTo(dot.x(), dot.y());
                       canvas.LineTo(dot.x() + 1, dot.y());
                       canvas.MoveTo(dot.x(), dot.y());
                   });
    }
}

// The rows are kept while the channel's window and the scale stay (a frozen
// picture's are not); NaN has no row.
const TTickRows &TCustomKymoline::TickRows(int i, int samples, const TRowScale &scale, TTickRows &scratch) const
{
    constexpr int Gap = TTickRows::Gap;
    // The value k back from the window's newest: frozen, as the pause found it.
    const int scroll = view_.ChannelScroll(i);
    const std::vector<double> *shown = view_.Frozen() ? &view_.Shown(i) : nullptr;
    const int count = std::max(0, std::min({samples, TTickRows::MostSamples,
                                            shown ? int(shown->size()) : view_.DrawnSamples(i) - scroll}));
    if (tickRows_.size() < std::size_t(history_.ChannelCount()))
        tickRows_.resize(std::size_t(history_.ChannelCount()));
    const long long newest = history_.Pushed(i) - 1 - scroll;
    const TTraceKey key{history_.RowId(i), scale.Id(), 0, count, newest, newest - count + 1};
    TTickRows &kept = shown ? scratch : tickRows_[std::size_t(i)];
    if (shown || kept.Key != key) {
        kept.Rows.resize(std::size_t(count));
        for (int k = 0; k < count; ++k) {
            const double v = shown ? (*shown)[std::size_t(k)] : history_.Back(i, scroll + k);
            kept.Rows[std::size_t(k)] = std::isnan(v) ? Gap : scale.Row(v);
        }
        kept.Key = shown ? TTraceKey{} : key;
    }
    return kept;
}

namespace {

long long FloorDiv(long long a, long long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

// The window's n samples lie evenly from the left edge (the oldest) to the
// right one (the newest): sample j of them at column Trunc(j (w - 1) /
// (n - 1)). Where there are more samples than columns, they are taken in
// buckets of whole numbers of samples, a column each, at the column of the
// bucket's newest sample, and each column is drawn from the greatest to the
// least of its samples: a single spike among a million stays in sight. A
// column next to the one before reaches to that one's last value; one
// further away is joined by a line from it. NaN breaks the trace. A
// channel's trace is worked out again only when what it shows has changed.
void TCustomKymoline::DrawSpanTraces(TCanvas &canvas, const TRowScale &scale) const
{
    const long long w = width(), n = WindowSamples();
    if (w <= 0 || n <= 0)
        return;
    for (int i = 0; i < history_.ChannelCount(); ++i) {
        if (!ChannelDrawn(i))
            continue;
        const TColor color = ChannelColor(i);
        if (i >= history_.ChannelCount() || !ChannelDrawn(i))
            continue;
        canvas.Pen = {color, 1};
        if (spanTraces_.size() < std::size_t(history_.ChannelCount())) {
            spanTraces_.resize(std::size_t(history_.ChannelCount()));
            columnCaches_.resize(std::size_t(history_.ChannelCount()));
        }
        const long long newest = history_.Pushed(i) - 1 - view_.ChannelScroll(i);
        const long long held = view_.DrawnSamples(i) - view_.ChannelScroll(i);  // back from the newest
        const TTraceKey key{history_.RowId(i), scale.Id(), w, n, newest,
                                   std::max(newest - n + 1, newest - held + 1)};
        TSpanTrace &trace = spanTraces_[std::size_t(i)];
        if (trace.Key != key)
            TraceSpanColumns(i, key, scale, trace);
        trace.Draw(canvas);
    }
}

// What DrawSpanTraces draws of channel i, worked out from the key's window
// (its width, samples, newest and oldest sample) alone.
void TCustomKymoline::TraceSpanColumns(int i, const TTraceKey &key, const TRowScale &scale,
                                       TSpanTrace &trace) const
{
    const long long w = key.Width, n = key.Samples, newest = key.Newest, oldest = key.Oldest;
    const long long size = n <= w || w == 1 ? (w == 1 ? n : 1) : (n - 1 + (w - 2)) / (w - 1);  // ceil
    const int places = int(std::min<long long>(n, 2 * w + 4));
    TColumnCache &cache = columnCaches_[std::size_t(i)];
    trace.Clear(key);
    trace.Runs.reserve(std::size_t(std::min(n, w) + 2));
    bool joined = false;
    long long lastX = 0;
    int lastRow = 0;
    const auto columnOf = [&](long long sample) { return n > 1 ? (w - 1) - (newest - sample) * (w - 1) / (n - 1) : w - 1; };
    const long long firstBucket = FloorDiv(oldest, size);
    int place = int(((firstBucket % places) + places) % places);
    // (newest - the bucket's newest sample) (w - 1) / (n - 1), stepped
    // from bucket to bucket as a quotient and a remainder: no division
    // per column.
    const long long divisor = std::max(1LL, n - 1), fall = size * (w - 1);
    const long long fallQuotient = fall / divisor, fallRemainder = fall % divisor;
    const long long behind = (newest - (firstBucket * size + size - 1)) * (w - 1);
    long long quotient = behind / divisor, remainder = behind % divisor;
    for (long long bucket = firstBucket; bucket * size <= newest; ++bucket, place = place + 1 == places ? 0 : place + 1) {
        const long long from = std::max(bucket * size, oldest), to = std::min(bucket * size + size, newest + 1);
        const auto [column, rows] = cache.Get(history_, i, bucket, place, size, from, to, places, scale);
        const long long x = n <= 1 || to == newest + 1 ? columnOf(to - 1) : (w - 1) - quotient;
        Q_ASSERT(x == columnOf(to - 1));
        quotient -= fallQuotient;
        remainder -= fallRemainder;
        if (remainder < 0) {
            remainder += divisor;
            --quotient;
        }
        if (!TColumnCache::Holds(column)) {
            joined = false;  // no value in the column: a gap
            continue;
        }
        int top = rows.Top, bottom = rows.Bottom;
        if (bucket * size <= oldest && !std::isnan(column.First) && columnOf(from) < x) {
            // The oldest bucket also covers the column of its oldest sample (the left edge).
            joined = true;
            lastX = columnOf(from);
            lastRow = rows.First;
            trace.Runs.push_back({int(lastX), lastRow, lastRow});
        }
        if (joined && !std::isnan(column.First)) {
            if (x <= lastX + 1) {
                top = std::min(top, lastRow);
                bottom = std::max(bottom, lastRow);
            } else {
                trace.Lines.push_back({int(lastX), lastRow, int(x), rows.First});
            }
        }
        trace.Runs.push_back({int(x), top, bottom});
        joined = !std::isnan(column.Last);
        lastX = x;
        lastRow = rows.Last;
    }
}

// Where the window lies in what the history holds: a thin bar along the
// bottom edge, the whole history in the grid colour and the window in
// silver, drawn only while the window is moved back from the newest values.
void TCustomKymoline::DrawScrollPosition(TCanvas &canvas) const
{
    const int span = view_.ReceivedSpan();
    if (ScrollBack() <= 0 || view_.Frozen() || span <= 0 || width() <= 0)
        return;
    const int window = std::min(span, std::max(1, WindowSamples()));
    const QRect track(0, height() - ScrollBarHeight, width(), ScrollBarHeight);
    canvas.Brush.Color = ColorGrid();
    canvas.FillRect(track);
    const auto x = [&](long long samples) { return int(samples * width() / span); };
    const int newest = span - ScrollBack();  // samples from the oldest to the window's right edge
    const int left = x(std::max(0, newest - window)), right = std::max(x(newest), left + 1);
    canvas.Brush.Color = clSilver;
    canvas.FillRect(QRect(left, track.top(), right - left, ScrollBarHeight));
}

// Channels that appeared while paused were not in the picture.
bool TCustomKymoline::ChannelDrawn(int index) const
{
    return history_.Visible(index) && view_.InPicture(index);
}

void TCustomKymoline::setHistoryLength(int length)
{
    if (length < 1 || length > MaxHistoryLength)
        throw ERangeError(QStringLiteral("History length out of range (%1)").arg(length));
    if (length == history_.Length())
        return;
    const TScrollNotice notice(this);
    history_.SetLength(length);
    view_.Fit();
    Invalidate();
}

void TCustomKymoline::setPaused(bool paused)
{
    if (paused == view_.Paused())
        return;
    const TScrollNotice notice(this);
    if (paused) {
        view_.Pause();
    } else {
        view_.Resume();
        Invalidate();
    }
    dataCommands_->PausedChanged(paused);
    emit pausedChanged(paused);
}

// Scrolling back pauses a live chart. Moving the window ends the frozen
// picture: it shows the history from then on.
void TCustomKymoline::setScrollBack(int samples)
{
    samples = view_.Clamped(samples);
    if (samples == ScrollBack())
        return;
    const TScrollNotice notice(this);
    if (!Paused())
        setPaused(true);
    view_.MoveTo(samples);
    Invalidate();
}

void TCustomKymoline::Clear()
{
    Guarded([this] { ClearChannels(); })();  // a new row may not fit in memory: nothing raises through Qt
}

void TCustomKymoline::ClearChannels()
{
    history_.Clear();  // first: the one step that allocates much, and changes nothing if it fails
    const TScrollNotice notice(this);
    channelMenu_->Clear();
    outOfRange_ = 0;
    realValues_ = false;
    view_.Cleared();
    Announce(this, TChartChange::Cleared);
    Invalidate();
}

void TCustomKymoline::SetChannelVisible(int index, bool visible)
{
    if (index < 0 || index > history_.LastChannel() || history_.Visible(index) == visible)
        return;
    try {
        ToggleChannelAt(index);
    } catch (...) {
        ShowCurrentException();
    }
}

bool TCustomKymoline::MoveView(TViewWindow::TMove move)
{
    switch (move.What) {
    case TViewWindow::TMove::TWhat::Pass: return false;
    case TViewWindow::TMove::TWhat::To: setScrollBack(move.ScrollBack); break;
    case TViewWindow::TMove::TWhat::Live: setPaused(false); break;
    case TViewWindow::TMove::TWhat::Nothing: break;
    }
    return true;
}

void TCustomKymoline::keyPressEvent(QKeyEvent *event)
{
    using TKey = TViewWindow::TKey;
    static constexpr std::pair<int, TKey> keys[] = {{Qt::Key_Left, TKey::Left},         {Qt::Key_Right, TKey::Right},
                                                    {Qt::Key_PageUp, TKey::PageUp},     {Qt::Key_PageDown, TKey::PageDown},
                                                    {Qt::Key_Home, TKey::Home},         {Qt::Key_End, TKey::End}};
    const auto found = std::find_if(std::begin(keys), std::end(keys), [&](const auto &k) { return k.first == event->key(); });
    if (found == std::end(keys) || !MoveView(view_.Key(found->second, std::max(1, int(HTickCount()))))) {
        TGraphicControl::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TCustomKymoline::wheelEvent(QWheelEvent *event)
{
    if (MoveView(view_.Wheel(event->angleDelta().y())))
        event->accept();
    else
        event->ignore();
}

void TCustomKymoline::setDataCommands(bool on)
{
    dataCommands_->SetShown(on);
}

void TCustomKymoline::MeasureChannelItem(TMenuItem *Sender, TCanvas &ACanvas, int &Width, int &)
{
    TChannelMenu::Measure(Sender, ACanvas, Width);
}

void TCustomKymoline::DrawChannelItem(TMenuItem *Sender, TCanvas &ACanvas, const QRect &ARect, bool Selected)
{
    channelMenu_->Draw(Sender, ACanvas, ARect, Selected);
}

void TCustomKymoline::ToggleChannel(TMenuItem *Sender)
{
    const int index = Sender ? Sender->Tag() : -1;
    if (index < 0 || index > history_.LastChannel())
        return;  // not a channel of this chart
    Sender->setChecked(!history_.Visible(index));
    ToggleChannelAt(index);
}

void TCustomKymoline::ToggleChannelAt(int index)
{
    if (index < 0 || index > history_.LastChannel())
        return;
    const bool visible = !history_.Visible(index);
    history_.SetVisible(index, visible);
    if (TMenuItem *item = ChannelItem(index))
        item->setChecked(visible);
    Announce(this, TChartChange::ChannelToggled, index);
    const QPointer<TCustomKymoline> alive(this);  // a program's slot may delete the chart
    emit channelVisibilityChanged(index, visible);
    if (alive)
        ChannelToggled();
}

}  // namespace Kymoline
