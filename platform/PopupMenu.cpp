/*
 * Popup menus whose items can be measured and painted by callbacks. setOwnerDraw switches a flag
 * and a private proxy style together: with the flag on, initStyleOption puts the item into its
 * style option, and the style takes it out again to find OnMeasureItem or OnDrawItem. An item
 * without the matching handler gets the ordinary size or look.
 */
#include "PopupMenu.h"

#include "ErrorDisplay.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace Kymoline {

namespace {

// Hands the measuring and painting of owner-drawn items to their handlers.
// The menu tags each item's style option with the item itself (styleObject).
// An error of a handler is shown after the menu has painted: it must not
// unwind through the menu's paint, which would leave its painter active.
class TOwnerDrawStyle : public QProxyStyle {
public:
    static TMenuItem *OwnerDrawnItem(const QStyleOption *option)
    {
        // The cast gives null for a plain QAction or an untagged option, so those fall through to
        // the base style, as separators do.
        auto *item = option ? qobject_cast<TMenuItem *>(option->styleObject) : nullptr;
        return item && !item->isSeparator() ? item : nullptr;
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const QSize proposed = QProxyStyle::sizeFromContents(type, option, size, widget);
        TMenuItem *item = type == CT_MenuItem ? OwnerDrawnItem(option) : nullptr;
        if (!item || !item->OnMeasureItem)
            return proposed;
        TCanvas canvas;
        canvas.Font.Font = widget ? widget->font() : QFont();
        // The handler starts from the style's proposal, so a dimension it leaves alone keeps that
        // value. If it sets the width to 100, the item becomes 112 wide.
        int width = proposed.width(), height = proposed.height();
        try {
            item->OnMeasureItem(item, canvas, width, height);
        } catch (...) {
            ShowCurrentExceptionLater();
            return proposed;
        }
        return QSize(width + TPopupMenu::ItemMargin, height);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        TMenuItem *item = element == CE_MenuItem ? OwnerDrawnItem(option) : nullptr;
        if (!item || !item->OnDrawItem) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // Pairs with the restore below, which also runs after a handler has thrown, so its pen or
        // clip changes don't reach the next item.
        painter->save();
        TCanvas canvas(*painter, option->rect);
        canvas.Font.Font = widget ? widget->font() : painter->font();
        canvas.Font.Color = clMenuText;
        canvas.Brush.Color = clBtnFace;
        try {
            item->OnDrawItem(item, canvas, option->rect, option->state & State_Selected);
        } catch (...) {
            ShowCurrentExceptionLater();  // no dialog while the menu paints
        }
        painter->restore();
    }
};

}  // namespace

TMenuItem::TMenuItem(QObject *owner) : QAction(owner)
{
    connect(this, &QAction::triggered, this, Guarded([this](bool checked) {
        // Qt flips the check mark before it emits triggered, so OnClick sees the state from before
        // the click. setChecked doesn't emit triggered, so this can't recurse.
        if (isCheckable())
            setChecked(!checked);  // undo Qt's own flip
        if (OnClick)
            OnClick(this);
    }));
}

TPopupMenu::TPopupMenu(QWidget *owner) : QMenu(owner) {}

void TPopupMenu::setOwnerDraw(bool ownerDraw)
{
    if (ownerDraw_ == ownerDraw)
        return;
    ownerDraw_ = ownerDraw;
    QStyle *previous = style();
    if (ownerDraw) {
        auto *ownerDrawStyle = new TOwnerDrawStyle;
        ownerDrawStyle->setParent(this);
        setStyle(ownerDrawStyle);
    } else {
        setStyle(nullptr);
        // Only a style made here has the menu as parent; the application's shared style must
        // survive. The delete comes after setStyle, which still uses the old style.
        if (previous->parent() == this)
            delete previous;
    }
}

TMenuItem *TPopupMenu::Item(int index) const
{
    const QList<QAction *> items = actions();
    // Null for an index out of range and also for an action that isn't a TMenuItem.
    return index >= 0 && index < items.size() ? qobject_cast<TMenuItem *>(items[index]) : nullptr;
}

void TPopupMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (ownerDraw_)
        option->styleObject = const_cast<QAction *>(action);
}

}  // namespace Kymoline
