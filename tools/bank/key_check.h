#pragma once

#include "database/jet/database.h"

#include <QStringList>

namespace bank {

// Problems with the keys of the version and progress tables (a Null or
// repeated VerID or userid) and with the indexes of the three tables: an
// index whose pages are damaged or do not list exactly the table's rows
// under their keys. Questions' own sn problems are reported with the
// questions. Tables that are missing or unreadable are left out here.
void checkKeys(const jet::Database& db, QStringList& problems);

} // namespace bank
