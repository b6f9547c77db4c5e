/*
 * Turns exceptions into text and hands messages to one display function shared by the whole
 * process, either at once or through the application's event queue.
 */
#include "ErrorDisplay.h"

#include <QCoreApplication>
#include <QtDebug>
#include <exception>

namespace Kymoline {

namespace {

TErrorDisplay &Display()
{
    static TErrorDisplay display;
    return display;
}

}  // namespace

QString ExceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

namespace {

QString CurrentExceptionMessage()
{
    return ExceptionMessage(std::current_exception());
}

void Show(const QString &message)
{
    if (Display())
        Display()(message);
    else
        qCritical().noquote() << message;
}

}  // namespace

void SetErrorDisplay(TErrorDisplay display)
{
    Display() = std::move(display);
}

void ShowErrorMessage(const QString &message)
{
    Show(message);
}

void ShowCurrentException()
{
    Show(CurrentExceptionMessage());
}

void ShowCurrentExceptionLater()
{
    // The text is taken now, since by the time the queued call runs the catch block has ended and
    // the exception is no longer current.
    ShowErrorMessageLater(CurrentExceptionMessage());
}

void ShowErrorMessageLater(const QString &message)
{
    // Without an application object there is nothing to queue on, so the message is shown at once.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [message] { Show(message); }, Qt::QueuedConnection);
    else
        Show(message);
}

}  // namespace Kymoline
