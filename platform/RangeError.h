#pragma once

#include <QString>
#include <stdexcept>
#include <string>

// Raised when a value or index lies outside the range an operation accepts.
class ERangeError : public std::exception {
public:
    explicit ERangeError(const QString &message) : message_(message.toStdString()) {}
    const char *what() const noexcept override { return message_.c_str(); }
    QString Message() const { return QString::fromStdString(message_); }

private:
    std::string message_;
};
