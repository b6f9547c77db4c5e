#include "CustomKymoline.h"

#include "ChannelPalette.h"
#include "ChartAccessible.h"

#include <kymoline/ErrorDisplay.h>

#include <QFileDialog>
#include <QKeyEvent>
#include <QWheelEvent>

namespace Kymoline {

namespace {

// Tells assistive technology (a screen reader) what changed: a channel that
// appeared or was hidden or shown. Values are read on demand: a chart that
// announced every point would drown its user.
void AnnounceChannel(TCustomKymoline *chart, int channel, QAccessible::Event what)
{
    if (!QAccessible::isActive())
        return;
    if (what == QAccessible::StateChanged) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(chart, checked);
        event.setChild(channel);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleEvent event(chart, what);
    event.setChild(channel);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

TCustomKymoline::TCustomKymoline(QWidget *owner) : TGraphicControl(owner)
{
    // Serves charts only: every other object keeps Qt's own interface.
    static const bool factoryInstalled = (QAccessible::installFactory(TChartAccessible::Factory), true);
    Q_UNUSED(factoryInstalled);
    channelMenu_ = new TPopupMenu(this);
    setPopupMenu(channelMenu_);
    resize(100, 100);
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
    const bool changed = hTickCount_ != count;
    hTickCount_ = count;
    scrollBack_ = std::min(scrollBack_, MaxScrollBack());  // a wider window may reach past the oldest
    TickCountWritten(changed);
}

void TCustomKymoline::AddPoint(int Index, int Value, const QString &Caption)
{
    if (Value > max_ || Value < min_)
        throw ERangeError(QStringLiteral("Point value out of range (%1)").arg(Value));
    if (Index < 0 || Index > history_.LastChannel() + 1)
        throw ERangeError(QStringLiteral("Channel index out of range (%1)").arg(Index));

    const bool newChannel = Index > history_.LastChannel();
    if (newChannel)
        history_.AddChannel();
    // Channel 0 exists before its first point, so its item (and any item a
    // new channel still lacks) is made here; item i always belongs to channel i.
    while (int(channelItems_.size()) < Index + 1)
        AddChannelItem();
    channelItems_[Index]->setCaption(Caption);
    history_.Push(Index, Value);
    // Paused, the window keeps back by the points each channel receives.
    if (pause_.On && Index < pause_.Channels && ++pause_.Points[Index] > pause_.MostPoints) {
        pause_.MostPoints = pause_.Points[Index];
        scrollBack_ = std::min(scrollBack_ + 1, MaxScrollBack());
    }
    if (newChannel)
        AnnounceChannel(this, Index, QAccessible::ObjectCreated);
    PointAdded();
}

TMenuItem *TCustomKymoline::ChannelItem(int index) const
{
    return index >= 0 && index < int(channelItems_.size()) ? channelItems_[index] : nullptr;
}

// Channel items stay together in channel order, from the top of the menu;
// actions the program added stay where it put them.
void TCustomKymoline::AddChannelItem()
{
    const int index = int(channelItems_.size());
    auto *item = new TMenuItem(this);
    item->setTag(index);
    item->setCheckable(true);
    item->setChecked(history_.Visible(index));
    item->OnClick = [this](TMenuItem *sender) { ToggleChannel(sender); };
    item->OnMeasureItem = [this](TMenuItem *sender, TCanvas &canvas, int &width, int &height) {
        MeasureChannelItem(sender, canvas, width, height);
    };
    item->OnDrawItem = [this](TMenuItem *sender, TCanvas &canvas, const QRect &rect, bool selected) {
        DrawChannelItem(sender, canvas, rect, selected);
    };
    const QList<QAction *> actions = channelMenu_->actions();
    const qsizetype at = index == 0 ? 0 : actions.indexOf(channelItems_.back()) + 1;
    channelMenu_->insertAction(at < actions.size() ? actions[at] : nullptr, item);
    channelItems_.push_back(item);
    channelMenu_->setOwnerDraw(true);
}

TColor TCustomKymoline::ChannelColor(int index) const
{
    return PaletteColor(index);
}

void TCustomKymoline::DrawChannelTraces(TCanvas &canvas, std::span<const int> columns, const TRowScale &scale) const
{
    for (int i = 0; i < history_.ChannelCount(); ++i) {
        if (!ChannelDrawn(i))
            continue;
        const int scroll = ChannelScroll(i);
        const int count = std::min(int(columns.size()), history_.Length() - scroll);
        if (count <= 0)
            continue;
        canvas.Pen = {ChannelColor(i), 1};
        canvas.MoveTo(columns[0], scale.Row(history_.Back(i, scroll)));
        for (int k = 1; k < count; ++k)
            canvas.LineTo(columns[std::size_t(k)], scale.Row(history_.Back(i, scroll + k)));
    }
}

// Channels that appeared while paused were not in the picture.
bool TCustomKymoline::ChannelDrawn(int index) const
{
    return history_.Visible(index) && (!pause_.On || index < pause_.Channels);
}

// A channel behind the others in the round of points since the pause began
// keeps back by its own points only.
int TCustomKymoline::ChannelScroll(int index) const
{
    if (!pause_.On || index >= pause_.Channels)
        return scrollBack_;
    return std::max(0, scrollBack_ - (pause_.MostPoints - pause_.Points[std::size_t(index)]));
}

// The window always holds the sample at its right edge, even when it has no
// room for a trace (no ticks).
int TCustomKymoline::MaxScrollBack() const
{
    return std::max(0, history_.Length() - std::max(1, WindowSamples()));
}

void TCustomKymoline::setHistoryLength(int length)
{
    if (length < 1 || length > MaxHistoryLength)
        throw ERangeError(QStringLiteral("History length out of range (%1)").arg(length));
    if (length == history_.Length())
        return;
    history_.SetLength(length);
    scrollBack_ = std::min(scrollBack_, MaxScrollBack());
    Invalidate();
}

void TCustomKymoline::setPaused(bool paused)
{
    if (paused == pause_.On)
        return;
    if (paused) {
        const int channels = history_.ChannelCount();
        pause_ = {true, channels, std::vector<int>(std::size_t(channels), 0), 0};
    } else {
        pause_ = {};
        scrollBack_ = 0;
        Invalidate();
    }
    if (pauseCommand_)
        pauseCommand_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    emit pausedChanged(paused);
}

void TCustomKymoline::setScrollBack(int samples)
{
    samples = std::clamp(samples, 0, MaxScrollBack());
    if (samples == scrollBack_)
        return;
    scrollBack_ = samples;
    Invalidate();
}

void TCustomKymoline::keyPressEvent(QKeyEvent *event)
{
    if (!pause_.On) {
        TGraphicControl::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: setScrollBack(scrollBack_ + 1); break;
    case Qt::Key_Right: setScrollBack(scrollBack_ - 1); break;
    case Qt::Key_PageUp: setScrollBack(scrollBack_ + HTickCount()); break;
    case Qt::Key_PageDown: setScrollBack(scrollBack_ - HTickCount()); break;
    case Qt::Key_Home: setScrollBack(MaxScrollBack()); break;
    case Qt::Key_End: setScrollBack(0); break;
    default: TGraphicControl::keyPressEvent(event); return;
    }
    event->accept();
}

// A notch (120 eighths of a degree) away from the user is a sample back.
void TCustomKymoline::wheelEvent(QWheelEvent *event)
{
    if (!pause_.On) {
        event->ignore();
        return;
    }
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0)
        setScrollBack(scrollBack_ + steps);
    event->accept();
}

// A save command asks for a file, then saves into it.
QAction *TCustomKymoline::SaveCommand(const QString &text, const QString &filter, TSave save)
{
    auto *command = new QAction(text + QStringLiteral("..."), this);
    connect(command, &QAction::triggered, this, Guarded([this, text, filter, save] {
        const QString file = QFileDialog::getSaveFileName(this, text, QString(), filter);
        if (!file.isEmpty())
            (this->*save)(file);
    }));
    return command;
}

void TCustomKymoline::setDataCommands(bool on)
{
    if (on == dataCommands_)
        return;
    dataCommands_ = on;
    if (on && dataActions_.isEmpty()) {
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        pauseCommand_ = new QAction(pause_.On ? QStringLiteral("Resume") : QStringLiteral("Pause"), this);
        connect(pauseCommand_, &QAction::triggered, this, Guarded([this] { setPaused(!Paused()); }));
        QAction *saveValues = SaveCommand(QStringLiteral("Save values"),
                                          QStringLiteral("CSV files (*.csv);;All files (*)"), &TCustomKymoline::SaveValues);
        QAction *savePicture = SaveCommand(QStringLiteral("Save picture"),
                                           QStringLiteral("PNG images (*.png);;All files (*)"), &TCustomKymoline::SavePicture);
        dataActions_ = {separator, pauseCommand_, saveValues, savePicture};
    }
    for (QAction *action : std::as_const(dataActions_)) {
        if (on)
            channelMenu_->addAction(action);
        else
            channelMenu_->removeAction(action);
    }
}

void TCustomKymoline::MeasureChannelItem(TMenuItem *Sender, TCanvas &ACanvas, int &Width, int &)
{
    Width = ACanvas.TextWidth(Sender->Caption()) + 10;
}

void TCustomKymoline::DrawChannelItem(TMenuItem *Sender, TCanvas &ACanvas, const QRect &ARect, bool Selected)
{
    ACanvas.Brush.Color = Selected ? clActiveCaption : clBtnFace;
    ACanvas.FillRect(ARect);
    ACanvas.Font.Color = ChannelColor(Sender->Tag());
    ACanvas.TextOut(ARect.left() + 12, ARect.top() + 3, Sender->Caption());
    if (!Sender->isChecked())
        return;
    ACanvas.Pen.Color = Selected ? clCaptionText : clMenuText;
    ACanvas.Pen.Width = 2;
    ACanvas.MoveTo(ARect.left() + 1, ARect.top() + 9);
    ACanvas.LineTo(ARect.left() + 4, ARect.top() + 12);
    ACanvas.LineTo(ARect.left() + 9, ARect.top() + 6);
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
    history_.SetVisible(index, !history_.Visible(index));
    if (TMenuItem *item = ChannelItem(index))
        item->setChecked(history_.Visible(index));
    AnnounceChannel(this, index, QAccessible::StateChanged);
    ChannelToggled();
}

}  // namespace Kymoline
