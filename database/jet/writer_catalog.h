#pragma once

// The system catalog of a new database, as the Jet engine sets it up: the
// system tables MSysObjects, MSysACEs, MSysQueries and MSysRelationships with
// their indexes, the catalog's rows for the containers, the database object
// MSysDb (with its properties), SummaryInfo, UserDefined and every table,
// and the access control entries that give the default users and groups
// their rights. What each part holds and why is in database/jet/NOTES.md.

#include "writer_pages.h"

#include <QString>
#include <vector>

namespace jet::writer {

// The system tables' definitions lie on pages 2 to 5 (their catalog ids are
// these page numbers, as in files Access makes); user tables follow.
constexpr quint32 firstUserDefinitionPage = 6;

struct CatalogTable {
    QString name;
    quint32 definitionPage = 0;
    QByteArray properties; // LvProp; empty for none
};

// True for the name of a system table this writer makes (any letter case).
bool isSystemTableName(const QString& name);

// Writes the four system tables into the store, whose pages 2 to 5 the
// caller has reserved. `created` is the creation time of every object (days
// since 1899-12-30, as stored).
void writeSystemTables(PageStore& store, const std::vector<CatalogTable>& userTables,
                       double created);

} // namespace jet::writer
