#pragma once

#include <QString>
#include <stdexcept>

namespace questionbank {

// Every failure of the bank layer; the message is a plain Chinese sentence
// that never holds the database password. Failures of the dataset layer
// (dataset::DatabaseError) pass through unchanged.
class BankError : public std::runtime_error {
public:
    explicit BankError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// The settings file is not there (or is not a file).
class SettingsFileMissing : public BankError {
public:
    using BankError::BankError;
};

// The settings file cannot be read.
class SettingsFileUnreadable : public BankError {
public:
    using BankError::BankError;
};

// The settings file has no password setting.
class PasswordSettingMissing : public BankError {
public:
    using BankError::BankError;
};

// A password the connection cannot carry (see password_rule.h).
class UnusablePassword : public BankError {
public:
    using BankError::BankError;
};

// A bank folder the connection cannot carry.
class UnusableFolder : public BankError {
public:
    using BankError::BankError;
};

// The stored progress cannot be read or converted.
class ProgressUnreadable : public BankError {
public:
    using BankError::BankError;
};

// The progress cannot be written; the bank keeps the value it had.
class ProgressNotSaved : public BankError {
public:
    using BankError::BankError;
};

// No private copy of the bank could be made to try a save on.
class BankNotCopied : public BankError {
public:
    using BankError::BankError;
};

} // namespace questionbank
