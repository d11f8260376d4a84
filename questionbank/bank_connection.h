#pragma once

#include "database/dataset/dataset.h"

#include <QString>
#include <memory>

namespace questionbank {

// The bank file in a folder: folder + "data.dat" (the folder with its
// trailing separator).
QString bankFileIn(const QString& folder);

// Whether the bank file is there, only a file counting, looked for first by
// its bare name in the working directory, then in `folder`.
bool bankFilePresent(const QString& folder);

// The connection string for a bank file and its password.
QString connectionString(const QString& bankFile, const QString& password);

enum class Access { ReadWrite, ReadOnly };

// Connects `connection` to the bank file with the password, for the bank's
// select texts. Throws UnusablePassword for a password that breaks the rule,
// UnusableFolder for a path the connection string cannot carry, and
// dataset::DatabaseError when the bank does not open. A bank that cannot be
// written opens for reading (see dataset::Connection::setConnectionString).
void connectBank(dataset::Connection& connection, const QString& bankFile, const QString& password,
                 Access access = Access::ReadWrite);

// A new connection to the bank file, as connectBank makes it.
std::unique_ptr<dataset::Connection> openBank(const QString& bankFile, const QString& password,
                                              Access access = Access::ReadWrite);

} // namespace questionbank
