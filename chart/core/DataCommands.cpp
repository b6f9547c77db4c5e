#include "DataCommands.h"

#include "CustomKymoline.h"

#include <kymoline/ErrorDisplay.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

namespace Kymoline {

namespace {

// The folder of the last save within the run, where the next dialog opens.
QString &LastSaveFolder()
{
    static QString folder;
    return folder;
}

// A file name from a window title: what a file system takes, or "chart".
QString ProposedName(const QString &title)
{
    QString name = title.simplified();
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("chart") : name;
}

QString PauseText(bool paused)
{
    return paused ? QStringLiteral("Resume") : QStringLiteral("Pause");
}

}  // namespace

// A save command asks for a file, then saves into it. The dialog is the
// chart's and does not block: the chart may go (its device disconnects)
// while it is open, and the dialog and its save go with it.
QAction *TDataCommands::SaveCommand(const QString &text, const QString &filter, const QString &suffix, TSave save)
{
    TCustomKymoline *chart = &chart_;
    auto *command = new QAction(text + QStringLiteral("..."), chart);
    QObject::connect(command, &QAction::triggered, chart, Guarded([chart, text, filter, suffix, save] {
        auto *dialog = new QFileDialog(chart, text, LastSaveFolder(), filter);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(suffix);  // "cpu_values" becomes "cpu_values.csv"
        dialog->selectFile(ProposedName(chart->window()->windowTitle()) + QLatin1Char('.') + suffix);
        QObject::connect(dialog, &QFileDialog::fileSelected, chart, Guarded([chart, save](const QString &file) {
            LastSaveFolder() = QFileInfo(file).absolutePath();
            if (!(chart->*save)(file))
                ShowErrorMessage(chart->SaveError());
        }));
        dialog->open();
    }));
    return command;
}

void TDataCommands::SetShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    TCustomKymoline *chart = &chart_;
    if (shown && actions_.isEmpty()) {
        auto *separator = new QAction(chart);
        separator->setSeparator(true);
        pause_ = new QAction(PauseText(chart->Paused()), chart);
        QObject::connect(pause_, &QAction::triggered, chart, Guarded([chart] { chart->setPaused(!chart->Paused()); }));
        QAction *saveValues = SaveCommand(QStringLiteral("Save values"), QStringLiteral("CSV files (*.csv);;All files (*)"),
                                          QStringLiteral("csv"), &TCustomKymoline::SaveValues);
        QAction *savePicture = SaveCommand(QStringLiteral("Save picture"),
                                           QStringLiteral("PNG images (*.png);;All files (*)"), QStringLiteral("png"),
                                           &TCustomKymoline::SavePicture);
        pause_->setObjectName(QStringLiteral("pause"));
        saveValues->setObjectName(QStringLiteral("saveValues"));
        savePicture->setObjectName(QStringLiteral("savePicture"));
        actions_ = {separator, pause_, saveValues, savePicture};
    }
    for (QAction *action : std::as_const(actions_)) {
        if (shown)
            chart->ChannelMenu()->addAction(action);
        else
            chart->ChannelMenu()->removeAction(action);
    }
}

void TDataCommands::PausedChanged(bool paused)
{
    if (pause_)
        pause_->setText(PauseText(paused));
}

}  // namespace Kymoline
