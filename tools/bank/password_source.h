#pragma once

#include <QString>

namespace bank {

// The database password for a bank: the first line of `passwordFile` when
// one is given, otherwise the setting in data.ini in the bank's folder, read
// as the program reads it, otherwise (no data.ini) none (empty). Throws
// ToolError when the password file cannot be read, or data.ini cannot be
// read or holds no password setting. The password is never printed.
QString resolvePassword(const QString& passwordFile, const QString& bankPath);

} // namespace bank
