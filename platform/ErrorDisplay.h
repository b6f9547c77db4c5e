#pragma once

#include <kymoline/Export.h>

#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace Kymoline {

// Qt's own code is not exception safe: an exception that unwinds through it
// skips its clean-ups (a signal emission's guards, a paint's end) and leaks or
// corrupts its state. An error raised by a handler that Qt called (a menu
// item's click, a paint) is therefore caught before it reaches Qt and shown
// through the application's error display.
//
// The display is the program's to choose; until it chooses one, the message
// goes to Qt's log (qCritical), so that a library never opens dialogs in a
// program that did not ask for them.
using TErrorDisplay = std::function<void(const QString &message)>;
KYMOLINE_EXPORT void SetErrorDisplay(TErrorDisplay display);

// The message of an exception (its what(), or "Unknown error").
KYMOLINE_EXPORT QString ExceptionMessage(std::exception_ptr error);
// Shows a message through the display.
KYMOLINE_EXPORT void ShowErrorMessage(const QString &message);
// The same once the event loop is back: for a place that must not wait on a
// dialog (a paint, a frame's timer that would run again inside it).
KYMOLINE_EXPORT void ShowErrorMessageLater(const QString &message);
// Shows the exception being handled (call inside a catch block).
KYMOLINE_EXPORT void ShowCurrentException();
// The same where no dialog may open now (inside a paint): the message is
// shown once the event loop is back.
KYMOLINE_EXPORT void ShowCurrentExceptionLater();

// A signal handler that never lets an exception reach Qt's code. It takes
// the arguments the handler takes, so Qt passes it as many as it needs.
template <class Handler> auto Guarded(Handler handler)
{
    return [handler](auto &&...args)
        requires std::invocable<const Handler &, decltype(args)...>
    {
        try {
            handler(std::forward<decltype(args)>(args)...);
        } catch (...) {
            ShowCurrentException();
        }
    };
}

}  // namespace Kymoline
