#pragma once

#include "database.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace jet::detail {

struct StoredTable;
class PageFile;

// Reading through libmdb: the catalog, and the rows of one table with their
// storage places. Each reader opens the file anew, so it sees the file as it
// is now. Values are decoded from the row bytes libmdb locates, so nothing is
// lost to libmdb's text conversions.
class MdbReader {
public:
    // Throws jet::Error(Format) when libmdb cannot open the file.
    explicit MdbReader(const QString& path);
    ~MdbReader();
    MdbReader(const MdbReader&) = delete;
    MdbReader& operator=(const MdbReader&) = delete;

    struct CatalogTable {
        QString name;
        quint32 definitionPage = 0;
        bool user = false;
    };
    // Every table of the catalog; throws jet::Error(Format).
    std::vector<CatalogTable> tables();

    // Every row of the table, in storage order, deleted rows skipped. `stored`
    // is the table definition as checked by our own parser. The rows come
    // through libmdb; long values (memo, OLE) are read from `file`, the same
    // file opened by our own page code. Throws jet::Error(Format).
    std::vector<Row> readRows(const CatalogTable& table, const StoredTable& stored,
                              const PageFile& file);

    // The DefaultValue property of each column that has one, by column name
    // (the expression as Access keeps it, e.g. "0").
    std::map<QString, QString> columnDefaults(const CatalogTable& table);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace jet::detail
