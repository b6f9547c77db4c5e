#include "CustomKymoline.h"

#include "ChannelMenu.h"
#include "ChartAccessibility.h"
#include "DataCommands.h"
#include "FeedSet.h"
#include "MemoryLeft.h"
#include "Numerics.h"
#include "ValueText.h"

#include <kymoline/ErrorDisplay.h>

#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>

namespace Kymoline {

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
    feeds_ = std::make_unique<TFeedSet>(this, [this] { Frame(); });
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

namespace {

// The whole number at or below (or above) value, within an int.
int WholeAtOrBelow(double value)
{
    return int(std::clamp(std::floor(value), double(INT_MIN), double(INT_MAX)));
}
int WholeAtOrAbove(double value)
{
    return int(std::clamp(std::ceil(value), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

void TCustomKymoline::setRangeMin(double min)
{
    setRange(min, rangeMax_, false);
}

void TCustomKymoline::setRangeMax(double max)
{
    setRange(rangeMin_, max, false);
}

void TCustomKymoline::setRange(double min, double max)
{
    setRange(min, max, true);
}

// One at a time, as a form writes them, the two may cross on the way.
void TCustomKymoline::setRange(double min, double max, bool ordered)
{
    if (!std::isfinite(min) || !std::isfinite(max) || (ordered && !(min < max)))
        throw ERangeError(QStringLiteral("Range out of range (%1 to %2)").arg(ValueString(min), ValueString(max)));
    if (min == rangeMin_ && max == rangeMax_)
        return;
    rangeMin_ = min;
    rangeMax_ = max;
    min_ = WholeAtOrBelow(min);
    max_ = WholeAtOrAbove(max);
    Invalidate();
}

void TCustomKymoline::MetaSetRangeMin(double min)
{
    if (std::isfinite(min))
        setRangeMin(min);
    else
        qWarning("%s: RangeMin %s refused, it takes a finite value; unchanged", metaObject()->className(),
                 qPrintable(ValueString(min)));
}

void TCustomKymoline::MetaSetRangeMax(double max)
{
    if (std::isfinite(max))
        setRangeMax(max);
    else
        qWarning("%s: RangeMax %s refused, it takes a finite value; unchanged", metaObject()->className(),
                 qPrintable(ValueString(max)));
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
    AddPointTimed(Index, {Now(), false}, Value, Caption);
}

void TCustomKymoline::AddPointAt(int Index, double Time, double Value, const QString &Caption)
{
    AddPointTimed(Index, {Time, true}, Value, Caption);
}

void TCustomKymoline::AddPointTimed(int Index, TKymolineFeed::TTime Time, double Value, const QString &Caption)
{
    const bool outside = Value > rangeMax_ || Value < rangeMin_;
    if (outside && rangePolicy_ == TRangePolicy::Raise)
        throw ERangeError(QStringLiteral("Point value out of range (%1)").arg(ValueString(Value)));
    if (Index < 0 || Index > history_.LastChannel() + 1 || Index >= MaxChannels)
        throw ERangeError(QStringLiteral("Channel index out of range (%1)").arg(Index));
    if (Time.Given && !TimeFits(Index, Time.Seconds))
        throw ERangeError(QStringLiteral("Point time out of order (%1)").arg(ValueString(Time.Seconds)));

    const TScrollNotice notice(this);
    timeView_.Stored(Store(Index, Value, &Caption, Time), Now());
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

bool TCustomKymoline::TimeFits(int index, double time) const
{
    if (!std::isfinite(time))
        return false;
    return index > history_.LastChannel() || history_.Times(index).Empty() || time >= history_.Times(index).Newest();
}

double TCustomKymoline::Store(int index, double value, const QString *caption, TKymolineFeed::TTime time)
{
    if (index >= channelMenu_->Count())  // the channel or its item still to make
        NewChannelsUpTo(index);
    if (caption)
        channelMenu_->Item(index)->setCaption(*caption);
    const TTimeRing &times = history_.Times(index);
    if (!time.Given && !times.Empty())
        time.Seconds = std::max(time.Seconds, times.Newest());
    if (!history_.Push(index, value, time.Seconds))
        return std::nan("");
    if (IsFractionOrNaN(value))
        realValues_ = true;
    if ((value > rangeMax_ || value < rangeMin_) && rangePolicy_ != TRangePolicy::Fit)
        ++outOfRange_;
    view_.Received(index);
    return time.Seconds;
}

std::shared_ptr<TKymolineFeed> TCustomKymoline::OpenFeed(std::size_t capacity)
{
    return feeds_->Open(capacity, clock_);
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
    double newest = -HUGE_VAL;
    feeds_->ForEach([&](TKymolineFeed *feed) {
        int unmade = MaxChannels;  // the first channel found too big for the memory this frame
        quint64 lost = 0;
        const auto take = [&](int channel, double value, TKymolineFeed::TTime time) {
            const bool made = channel < channelMenu_->Count();  // inline: the common case
            if (!made && (channel >= unmade || !MakeChannelsUpTo(channel))) {
                unmade = std::min(unmade, channel);
                ++lost;
                return;
            }
            if (time.Clears) {
                ClearChannelRow(channel);
                return;
            }
            // The history refuses a time out of order itself: no look ahead.
            const double stored = Store(channel, value, nullptr, time);
            if (std::isnan(stored))
                ++outOfOrder_;
            else
                newest = std::max(newest, stored);
        };
        const auto name = [&](int channel, const QString &caption) {
            if (channel < unmade && MakeChannelsUpTo(channel))
                channelMenu_->Item(channel)->setCaption(caption);
            else
                unmade = std::min(unmade, channel);
        };
        taken += feed->Drain(take, name);
        feed->DropTaken(lost);
    });
    feeds_->LetGoUnheld();
    if (newest > -HUGE_VAL)
        timeView_.Stored(newest, Now());
    UpdateFrames();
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
        const std::size_t rowBytes = std::size_t(history_.Length()) * sizeof(double) * 3;  // values, extents, times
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

TCustomKymoline::~TCustomKymoline() = default;

int TCustomKymoline::FrameRate() const
{
    return feeds_->FrameRate();
}

void TCustomKymoline::setFrameRate(int rate)
{
    if (rate < 1 || rate > MaxFrameRate)
        throw ERangeError(QStringLiteral("Frame rate out of range (%1)").arg(rate));
    feeds_->SetFrameRate(rate);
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

TPopupMenu *TCustomKymoline::ChannelMenu() const
{
    return channelMenu_->Menu();
}

TMenuItem *TCustomKymoline::ChannelItem(int index) const
{
    return channelMenu_->Item(index);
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
        timeView_.Pause(Now());
    } else {
        view_.Resume();
        timeView_.Resume();
        Invalidate();
    }
    UpdateFrames();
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
    outOfOrder_ = 0;
    realValues_ = false;
    view_.Cleared();
    timeView_.Cleared();
    Announce(this, TChartChange::Cleared);
    Invalidate();
}

void TCustomKymoline::ClearChannel(int index)
{
    if (index < 0 || index > history_.LastChannel())
        return;
    Guarded([this, index] { ClearChannelRow(index); })();  // the new row may not fit in memory
}

void TCustomKymoline::ClearChannelRow(int index)
{
    history_.ClearChannel(index);  // first: it allocates, and changes nothing if it fails
    const TScrollNotice notice(this);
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

std::optional<TViewWindow::TKey> TCustomKymoline::ViewKey(int key)
{
    using TKey = TViewWindow::TKey;
    static constexpr std::pair<int, TKey> keys[] = {{Qt::Key_Left, TKey::Left},         {Qt::Key_Right, TKey::Right},
                                                    {Qt::Key_PageUp, TKey::PageUp},     {Qt::Key_PageDown, TKey::PageDown},
                                                    {Qt::Key_Home, TKey::Home},         {Qt::Key_End, TKey::End}};
    const auto found = std::find_if(std::begin(keys), std::end(keys), [&](const auto &k) { return k.first == key; });
    return found == std::end(keys) ? std::nullopt : std::optional(found->second);
}

void TCustomKymoline::keyPressEvent(QKeyEvent *event)
{
    const std::optional<TViewWindow::TKey> key = ViewKey(event->key());
    const bool taken = xAxis_ == TXAxis::Time ? TimeKey(event->key(), key)
                                              : key && MoveView(view_.Key(*key, std::max(1, int(HTickCount()))));
    if (!taken) {
        TGraphicControl::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TCustomKymoline::wheelEvent(QWheelEvent *event)
{
    if (xAxis_ == TXAxis::Time ? TimeWheel(event) : MoveView(view_.Wheel(event->angleDelta().y())))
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
