#pragma once

#include <QApplication>
#include <exception>

// The program's application object. An exception that escapes an event
// handler is caught here, its message shown in a message box, and the event
// loop carries on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // Caption of the application's message boxes; by default the program
    // file's name with only its first letter in capitals ("Kldemo"). It is
    // never added to window captions.
    QString Title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    virtual void ShowException(const QString &message);

private:
    QString title_;
};
