#pragma once

#include <QApplication>
#include <exception>
#include <utility>

// The program's application object. An exception that escapes an event
// handler is caught here, its message shown in a message box, and the event
// loop carries on.
//
// Qt's own code is not exception safe: an exception that unwinds through it
// skips its clean-ups (a signal emission's guards, for one) and leaks or
// corrupts its state. Handlers connected to signals are therefore wrapped in
// Guarded(), which shows the exception before it can reach Qt; catching in
// notify() is the last line for handlers that Qt calls directly.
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

    // Shows the exception being handled (inside a catch block) as an escaped
    // one: in the application object's message box when there is one.
    static void ShowCurrentException();

protected:
    virtual void ShowException(const QString &message);

private:
    QString title_;
};

// A signal handler that never lets an exception reach Qt's code. It takes
// the arguments the handler takes, so Qt passes it as many as it needs.
template <class Handler> auto Guarded(Handler handler)
{
    return [handler](auto &&...args) -> decltype(void(handler(std::forward<decltype(args)>(args)...))) {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            TApplication::ShowCurrentException();
        }
    };
}
