#pragma once

#include <kymoline/Export.h>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace Kymoline {

// What the hint hook may read and change about a hint about to be shown.
struct THintInfo {
    QWidget *HintControl = nullptr;  // the control under the pointer
    QPoint CursorPos;                // pointer position in HintControl's coordinates
    int ReshowTimeout = 0;           // ms; > 0: ask again after that long while the pointer stays
};

using TShowHintEvent = std::function<void(QString &HintStr, bool &CanShow, THintInfo &HintInfo)>;

// The hint (tooltip) handling of the controls attached to it. Before such a
// control's tooltip shows, the hook may rewrite its text, forbid it, or ask
// to be called again after a delay so that the text can follow the pointer.
// The proposed text is the tooltip of the control or of its nearest parent
// that has one, up to the first "|". Every other widget's tooltip is left to
// Qt: the hook filters the attached controls only, so nothing of it remains
// in the application once they are gone.
class KYMOLINE_EXPORT THintHook : public QObject {
    Q_OBJECT

public:
    static THintHook &Instance();

    void Attach(QWidget *control);

    TShowHintEvent OnShowHint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit THintHook(QObject *parent);
    void ShowHint(QWidget *control, const QPoint &globalPos);
    void Reshow();

    QPointer<QWidget> control_;  // control whose hint asked to be shown again
    QTimer reshowTimer_;
};

}  // namespace Kymoline
