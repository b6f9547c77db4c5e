#pragma once

#include <kymoline/ErrorDisplay.h>

#include <QApplication>

// The program's application object. An exception that escapes an event
// handler is caught here, its message shown in a message box, and the event
// loop carries on; errors that the chart catches in its own handlers go to
// the same message box.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Caption of the application's message boxes; by default the program
    // file's name with every letter after the first in lower case ("Kldemo").
    // It is never added to window captions.
    QString Title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    static QString DefaultTitle(const QString &programFile);

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    virtual void ShowException(const QString &message);

private:
    QString title_;
};
