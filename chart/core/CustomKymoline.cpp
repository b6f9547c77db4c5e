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
