#pragma once

#include <QString>

namespace questionbank {

// What makes a database password unusable. The password is the last value of
// the connection string, so a ';' would end it early; the bank file's header
// holds at most 20 UTF-16 units; a control character cannot be typed.
enum class PasswordProblem { None, TooLong, ControlCharacter, Semicolon };

constexpr int kMaxPasswordLength = 20;

// The one rule for a usable password, for the tool building a bank and the
// program connecting to one alike. The empty password (no password) is usable.
PasswordProblem passwordProblem(const QString& password);

// Throws UnusablePassword with a sentence naming the problem (never the
// password) when the password breaks the rule.
void requireUsablePassword(const QString& password);

} // namespace questionbank
