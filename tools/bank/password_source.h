#pragma once

#include <QString>

namespace bank {

// The password in a password file: the setting in it when it is a data.ini,
// otherwise its first line. Throws ToolError when the file cannot be read or
// is a data.ini without the setting.
QString passwordFromFile(const QString& passwordFile);

// The database password for a bank, and where it was looked for.
struct BankPassword {
    QString password; // empty: none
    // The data.ini looked for beside the bank when no password file was
    // given and there is none: a bank with a password then cannot be opened
    // for want of it, not for a wrong password.
    QString missingSettingsFile;
};

// From `passwordFile` when one is given, otherwise the setting in data.ini in
// the bank's folder, read as the program reads it, otherwise (no data.ini)
// none. Throws ToolError when the password file cannot be read, or data.ini
// cannot be read or holds no password setting. The password is never printed.
BankPassword resolvePassword(const QString& passwordFile, const QString& bankPath);

// The password a new bank gets, and whether it is a new one that data.ini
// beside the bank is still to hold.
struct NewBankPassword {
    QString password;
    bool writeSettings = false;
};

// For "build": none when `noPassword`; the password file's when one is given;
// otherwise the setting in data.ini beside the bank; otherwise a new password.
NewBankPassword passwordForNewBank(const QString& passwordFile, bool noPassword,
                                   const QString& bankPath);

} // namespace bank
