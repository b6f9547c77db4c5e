#pragma once

#include <kymoline/Export.h>
#include <kymoline/Canvas.h>

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

class QMenu;

namespace Kymoline {

// Base of controls that paint themselves through a TCanvas. Beside QWidget it
// offers edge alignment inside the parent, a hint (tooltip) with its show
// switch, a popup menu opened by a right click or the context-menu key, and
// the invalidate / refresh pair. Like a windowless control it never takes the
// keyboard focus by a click; Tab reaches it, a focus frame shows it has the
// focus, and the Menu key or Shift+F10 opens its popup menu at the control.
// It shows at once when its owner is already on screen.
class KYMOLINE_EXPORT TGraphicControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)

public:
    // Of a fixed type: a write through the meta-object may carry any int.
    enum TAlign : int { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
    Q_ENUM(TAlign)

    explicit TGraphicControl(QWidget *owner);

    TAlign Align() const { return align_; }
    void setAlign(TAlign align);  // a value that is no TAlign changes nothing (a warning says so)
    // The hint is the widget's tooltip text.
    QString Hint() const { return toolTip(); }
    void setHint(const QString &hint) { setToolTip(hint); }
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool show) { showHint_ = show; }
    QMenu *PopupMenu() const { return popupMenu_; }
    void setPopupMenu(QMenu *menu) { popupMenu_ = menu; }

    // What the control shows, painted afresh into an image at the screen's
    // device pixel ratio (without the focus frame). A picture that cannot be
    // made (a control of no area, an error raised while painting) is a null
    // image, and the reason goes to *failure when asked for, else to the
    // error display. It may be asked for from inside the control's own paint.
    QImage Picture(QString *failure = nullptr) const;

    // Asks for a repaint at the next opportunity (asked while the control
    // paints, after this paint: Qt would drop it).
    void Invalidate();
    // Repaints now, before returning, when the control is visible; an error
    // raised by Paint comes out here. Asked from inside its own paint (a
    // handler called while painting), it asks for the next paint instead.
    void Refresh();

protected:
    // The parent does not erase the control's area before a paint.
    void setOpaque(bool opaque) { setAttribute(Qt::WA_OpaquePaintEvent, opaque); }
    virtual void Paint() {}
    // The control's own canvas; valid only while Paint runs.
    TCanvas &Canvas();

    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void PaintOn(TCanvas &canvas);  // Paint, with canvas as the control's own
    std::exception_ptr ErrorOfPainting(const std::function<void()> &paint);
    QPoint GridOffset() const;
    void WatchParent();
    void ApplyAlign();

    TAlign align_ = alNone;
    QPointer<QWidget> watchedParent_;  // whose resizes the alignment follows
    bool showHint_ = false;
    QMenu *popupMenu_ = nullptr;
    TCanvas *canvas_ = nullptr;          // the paint under way's, if any
    bool invalidatedWhilePainting_ = false;
    std::exception_ptr *paintError_ = nullptr;  // where a paint's error goes: Refresh's or Picture's caller
};

}  // namespace Kymoline
