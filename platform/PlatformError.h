#pragma once

#include <kymoline/Export.h>

#include <QString>
#include <exception>
#include <string>

namespace Kymoline {

// Base of the errors the platform raises: an exception with a message text.
class KYMOLINE_EXPORT EPlatformError : public std::exception {
public:
    explicit EPlatformError(const QString &message) : message_(message.toStdString()) {}
    const char *what() const noexcept override { return message_.c_str(); }
    QString Message() const { return QString::fromStdString(message_); }

private:
    std::string message_;
};

}  // namespace Kymoline
