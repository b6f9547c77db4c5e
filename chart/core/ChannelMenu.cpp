/*
 * Builds and paints the checkable menu entry of each channel. Add tags a new entry with its
 * channel number and hooks it up, so that clicks go to the chart and painting comes back to this
 * object, which must be alive whenever they fire. Draw turns the tag back into the channel's
 * colour.
 */
#include "ChannelMenu.h"

#include "CustomKymoline.h"

#include <kymoline/PopupMenu.h>

namespace Kymoline {

TChannelMenu::TChannelMenu(TCustomKymoline &chart, std::function<TColor(int)> colour)
    : chart_(chart), colour_(std::move(colour)), menu_(new TPopupMenu(&chart))
{
}

void TChannelMenu::Add(bool shown)
{
    const int index = Count();
    auto *item = new TMenuItem(&chart_);
    item->setTag(index);
    item->setCheckable(true);
    item->setChecked(shown);
    item->OnClick = [this](TMenuItem *sender) { chart_.ToggleChannel(sender); };
    item->OnMeasureItem = [](TMenuItem *sender, TCanvas &canvas, int &width, int &) { Measure(sender, canvas, width); };
    item->OnDrawItem = [this](TMenuItem *sender, TCanvas &canvas, const QRect &rect, bool selected) {
        Draw(sender, canvas, rect, selected);
    };
    const QList<QAction *> actions = menu_->actions();
    // The new item goes right after the previous channel's: with that one at position 2, at is 3.
    // If it is no longer in the menu, -1 + 1 gives 0, the top.
    const qsizetype at = index == 0 ? 0 : actions.indexOf(items_.back()) + 1;
    menu_->insertAction(at < actions.size() ? actions[at] : nullptr, item);
    items_.push_back(item);
    menu_->setOwnerDraw(true);
}

void TChannelMenu::Clear()
{
    // Deleting an action also takes it out of the menu.
    for (TMenuItem *item : items_)
        delete item;
    items_.clear();
}

void TChannelMenu::Measure(TMenuItem *item, TCanvas &canvas, int &width)
{
    width = canvas.TextWidth(item->Caption()) + 10;
}

void TChannelMenu::Draw(TMenuItem *item, TCanvas &canvas, const QRect &rect, bool selected) const
{
    canvas.Brush.Color = selected ? clActiveCaption : clBtnFace;
    canvas.FillRect(rect);
    canvas.Font.Color = colour_(item->Tag());
    canvas.TextOut(rect.left() + 12, rect.top() + 3, item->Caption());
    if (!item->isChecked())
        return;
    canvas.Pen.Color = selected ? clCaptionText : clMenuText;
    canvas.Pen.Width = 2;
    canvas.MoveTo(rect.left() + 1, rect.top() + 9);
    canvas.LineTo(rect.left() + 4, rect.top() + 12);
    canvas.LineTo(rect.left() + 9, rect.top() + 6);
}

}  // namespace Kymoline
