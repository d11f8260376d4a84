#pragma once

#include <QString>

namespace questionbank {

// What makes a database password unusable. The password is the last value of
// the connection string, so a ';' would end it early; the bank file's header
// holds at most 20 UTF-16 units; a control character cannot be typed.
enum class PasswordProblem { None, TooLong, ControlCharacter, Semicolon };

constexpr int kMaxPasswordLength = 20;

// A password made for a new bank: ten lowercase letters and digits, the
// form the program's own setting has, so a teacher can read and type it.
constexpr int kNewPasswordLength = 10;

// The one rule for a usable password, for the tool building a bank and the
// program connecting to one alike. The empty password (no password) is usable.
PasswordProblem passwordProblem(const QString& password);

// Throws UnusablePassword with a sentence naming the problem (never the
// password) when the password breaks the rule.
void requireUsablePassword(const QString& password);

// A new password of kNewPasswordLength characters from 'a'-'z' and '0'-'9',
// drawn from the system's cryptographic random source.
QString newDatabasePassword();

} // namespace questionbank
