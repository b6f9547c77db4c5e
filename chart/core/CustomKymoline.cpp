#include "CustomKymoline.h"

#include "ChannelPalette.h"
#include "ChartAccessible.h"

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
        if (!history_.Visible(i))
            continue;
        canvas.Pen = {ChannelColor(i), 1};
        const TChannelHistory::TRow &row = history_.Row(i);
        canvas.MoveTo(columns[0], scale.Row(row.back()));
        for (std::size_t k = 1; k < columns.size(); ++k)
            canvas.LineTo(columns[k], scale.Row(row[row.size() - 1 - k]));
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
