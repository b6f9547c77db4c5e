#pragma once

#include <kymoline/Canvas.h>
#include <kymoline/Colors.h>

#include <QRect>
#include <functional>
#include <vector>

namespace Kymoline {

class TCustomKymoline;
class TMenuItem;
class TPopupMenu;

// The chart's right-click menu: an owner-drawn item per channel, its caption
// in the channel's colour and a check mark while the channel is shown, made
// with the channel's first value. Channel items stay together in channel
// order from the top; the program's own actions (and the data commands) stay
// where they were put, and the menu knows its items by its own record, never
// by their position. Choosing an item toggles its channel through the chart.
class TChannelMenu {
public:
    // colour: a channel's colour, as the chart's edition draws it.
    TChannelMenu(TCustomKymoline &chart, std::function<TColor(int)> colour);

    TPopupMenu *Menu() const { return menu_; }
    int Count() const { return int(items_.size()); }
    // Channel index's item; null when it has none yet.
    TMenuItem *Item(int index) const
    {
        return index >= 0 && index < Count() ? items_[std::size_t(index)] : nullptr;
    }
    // Appends the next channel's item, ticked when the channel is shown.
    void Add(bool shown);
    void Clear();

    static void Measure(TMenuItem *item, TCanvas &canvas, int &width);
    void Draw(TMenuItem *item, TCanvas &canvas, const QRect &rect, bool selected) const;

private:
    TCustomKymoline &chart_;
    std::function<TColor(int)> colour_;
    TPopupMenu *menu_ = nullptr;       // owned by the chart
    std::vector<TMenuItem *> items_;  // item i belongs to channel i; owned by the chart
};

}  // namespace Kymoline
