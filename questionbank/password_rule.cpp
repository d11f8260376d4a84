/*
 * Judges a database password against one rule and makes new ones that keep it.
 * requireUsablePassword() only turns the verdict of passwordProblem() into an exception, so both
 * judge alike. New passwords are shorter than the limit and drawn from letters and digits, so they
 * pass the same check.
 */
#include "password_rule.h"

#include "bank_errors.h"

#include <QRandomGenerator>

namespace questionbank {

namespace {

bool isControlCharacter(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

PasswordProblem passwordProblem(const QString& password) {
    if (password.size() > kMaxPasswordLength)
        return PasswordProblem::TooLong;
    // The first offending character decides the verdict, and an empty password passes without
    // entering the loop.
    for (const QChar c : password) {
        if (isControlCharacter(c))
            return PasswordProblem::ControlCharacter;
        if (c == QLatin1Char(';'))
            return PasswordProblem::Semicolon;
    }
    return PasswordProblem::None;
}

void requireUsablePassword(const QString& password) {
    switch (passwordProblem(password)) {
    case PasswordProblem::None:
        return;
    case PasswordProblem::TooLong:
        throw UnusablePassword(
            QStringLiteral("数据库密码太长（最多 %1 个字符）。").arg(kMaxPasswordLength));
    case PasswordProblem::ControlCharacter:
        throw UnusablePassword(QStringLiteral("数据库密码中有控制字符。"));
    case PasswordProblem::Semicolon:
        throw UnusablePassword(QStringLiteral("数据库密码中不能有分号 (;)。"));
    }
}

QString newDatabasePassword() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Less one for the closing NUL, leaving 36, so the drawn indexes run from 0 to 35.
    constexpr quint32 kAlphabetSize = sizeof kAlphabet - 1;
    QString password;
    password.reserve(kNewPasswordLength);
    QRandomGenerator* const random = QRandomGenerator::system();
    for (int i = 0; i < kNewPasswordLength; ++i)
        password += QLatin1Char(kAlphabet[random->bounded(kAlphabetSize)]);
    return password;
}

} // namespace questionbank
