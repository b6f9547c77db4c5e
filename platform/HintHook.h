#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

// What the hint hook may read and change about a hint about to be shown.
struct THintInfo {
    QWidget *HintControl = nullptr;  // the control under the pointer
    QPoint CursorPos;                // pointer position in HintControl's coordinates
    int ReshowTimeout = 0;           // ms; > 0: ask again after that long while the pointer stays
};

using TShowHintEvent = std::function<void(QString &HintStr, bool &CanShow, THintInfo &HintInfo)>;

// The application's hint (tooltip) handling. Before any tooltip shows, the
// hook may rewrite its text, forbid it, or ask to be called again after a
// delay so that the text can follow the pointer. The proposed text is the
// tooltip of the control under the pointer or of its nearest parent that has
// one, up to the first "|".
class THintHook : public QObject {
    Q_OBJECT

public:
    static THintHook &Instance();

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
