#pragma once

#include <QString>

namespace bank {

// The database password for a bank: the first line of `passwordFile` when
// one is given, otherwise DatabasePassword in group [bank] of data.ini in the
// bank's folder, otherwise none (empty). Throws ToolError when the password
// file cannot be read. The password is never printed.
QString resolvePassword(const QString& passwordFile, const QString& bankPath);

// The settings file that goes with a bank.
QString settingsPathFor(const QString& bankPath);

} // namespace bank
