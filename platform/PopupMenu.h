#pragma once

#include <kymoline/Export.h>
#include <kymoline/Canvas.h>

#include <QAction>
#include <QMenu>
#include <functional>

namespace Kymoline {

class TMenuItem;

using TMenuClickEvent = std::function<void(TMenuItem *Sender)>;
using TMenuMeasureItemEvent = std::function<void(TMenuItem *Sender, TCanvas &ACanvas, int &Width, int &Height)>;
using TMenuDrawItemEvent = std::function<void(TMenuItem *Sender, TCanvas &ACanvas, const QRect &ARect, bool Selected)>;

// A menu item with a tag and handlers of its owner. A checkable item does not
// flip its own check mark when chosen: OnClick decides.
class KYMOLINE_EXPORT TMenuItem : public QAction {
    Q_OBJECT

public:
    explicit TMenuItem(QObject *owner);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    int Tag() const { return data().toInt(); }
    void setTag(int tag) { setData(tag); }

    TMenuClickEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;
};

// A popup menu of TMenuItems. In owner-drawn mode each item with handlers is
// measured by its OnMeasureItem and painted by its OnDrawItem; the menu adds
// its own frame around the items and its own margin to each measured width.
class KYMOLINE_EXPORT TPopupMenu : public QMenu {
    Q_OBJECT

public:
    // Added to what OnMeasureItem returns, as a window system adds its check
    // column: an item drawn a little past its measure still lies inside.
    static constexpr int ItemMargin = 12;

    explicit TPopupMenu(QWidget *owner);

    bool OwnerDraw() const { return ownerDraw_; }
    void setOwnerDraw(bool ownerDraw);
    int Count() const { return int(actions().size()); }
    TMenuItem *Item(int index) const;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    bool ownerDraw_ = false;
};

}  // namespace Kymoline
