#pragma once

#include <QList>
#include <QString>

class QAction;

namespace Kymoline {

class TCustomKymoline;

// The chart menu's data commands: Pause (or Resume), and saving the values
// (CSV) or the picture (PNG) through a dialog that does not block, with a
// file name proposed from the window's title and the folder of the last save
// within the run. Made the first time they are shown, owned by the chart,
// and named so that a program can bind keys of its own to them ("pause",
// "saveValues", "savePicture"). Works through the chart's public calls.
class TDataCommands {
public:
    explicit TDataCommands(TCustomKymoline &chart) : chart_(chart) {}

    bool Shown() const { return shown_; }
    // Adds the commands to the chart's menu, or takes them out.
    void SetShown(bool shown);
    // The pause command says what it would do now.
    void PausedChanged(bool paused);

private:
    using TSave = bool (TCustomKymoline::*)(const QString &) const;
    QAction *SaveCommand(const QString &text, const QString &filter, const QString &suffix, TSave save);

    TCustomKymoline &chart_;
    bool shown_ = false;          // default: not in the menu
    QList<QAction *> actions_;    // separator, pause, save values, save picture
    QAction *pause_ = nullptr;    // "Pause" or "Resume"
};

}  // namespace Kymoline
