#pragma once

#include <QByteArray>
#include <QString>

namespace questionbank {

// The settings file beside the bank: folder + "data.ini".
QString settingsFileIn(const QString& folder);

// The database password: setting DatabasePassword in group [bank] of the
// settings file. Throws SettingsFileMissing when there is no such file,
// SettingsFileUnreadable when it cannot be read, PasswordSettingMissing when
// it holds no such setting. The value is not checked against the password rule.
QString readDatabasePassword(const QString& settingsFile);

// The same from the file's bytes: UTF-8 with or without a byte-order mark, or
// UTF-16 (little or big endian) with one; lines end in LF, CRLF or CR. Group
// and key names are matched without regard to case, as Windows does. A line
// starting with ';' or '#' is a comment. A value is the rest of its line
// without the blanks around it and up to a ';' (a comment after the value);
// a value in double quotes is taken as it stands between them. Commas are
// part of the value. Throws PasswordSettingMissing.
QString databasePasswordIn(const QByteArray& settingsBytes, const QString& settingsFile);

// The text of a settings file: the decoding databasePasswordIn() uses.
QString settingsText(const QByteArray& settingsBytes);

// Whether the bytes are a settings file rather than a bare password: one of
// their lines is a group heading such as "[bank]".
bool looksLikeSettingsFile(const QByteArray& bytes);

// A settings file holding the password, with CRLF line ends as Notepad keeps
// them: "[bank]", then "DatabasePassword=...", the value as it stands: for a
// password of letters and digits, as newDatabasePassword() makes.
QByteArray settingsFileBytes(const QString& password);

} // namespace questionbank
