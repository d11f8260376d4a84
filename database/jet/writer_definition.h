#pragma once

// The table definition page the writer makes for one table (Jet 4): the
// header, the real index entries, the column blocks and names, the real index
// blocks, the logical indexes and their names, and the usage maps of the long
// values.

#include "writer_table.h"

#include <QByteArray>
#include <map>
#include <vector>

namespace jet::writer {

struct WrittenIndexPlace {
    quint32 rootPage = 0;
    quint32 usageMap = 0; // address of the map of the index's pages
    int distinctKeys = 0; // the count Jet keeps beside each index
};

struct DefinitionPlaces {
    int rowCount = 0;
    quint32 lastAutoNumber = 0; // the AutoNumber last handed out
    quint32 ownedMap = 0;       // addresses of the table's usage maps
    quint32 freeMap = 0;
    std::map<int, std::pair<quint32, quint32>> longValueMaps; // column -> owned, free
    std::vector<WrittenIndexPlace> indexes;                   // as table.indexes
};

// Throws jet::Error when the definition does not fit one page.
QByteArray tableDefinitionPage(const TableLayout& table, const DefinitionPlaces& places);

} // namespace jet::writer
