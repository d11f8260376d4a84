#pragma once

#include <QString>
#include <stdexcept>

namespace bank {

// A problem or a refusal: the command ends with exit code 1.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// Wrong usage: the command ends with exit code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

enum ExitCode { ExitOk = 0, ExitProblem = 1, ExitUsage = 2 };

} // namespace bank
