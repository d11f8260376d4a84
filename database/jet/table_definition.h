#pragma once

#include "page_layout.h"
#include "value.h"

#include <QString>
#include <vector>

namespace jet::detail {

class PageFile;

// One column as its table definition stores it.
struct StoredColumn {
    QString name;
    int typeCode = 0;
    int number = 0;      // column number, also the column's bit in a row's null mask
    int varIndex = 0;    // entry in a row's variable offset table
    int fixedOffset = 0; // place in a row's fixed area
    int length = 0;      // stored length in bytes
    unsigned flags = 0;
    bool indexed = false;

    ColumnType type() const { return ColumnType(typeCode); }
    bool isFixed() const { return flags & PageLayout::columnFixedFlag; }
    bool isAutoNumber() const {
        return flags & (PageLayout::columnAutoLongFlag | PageLayout::columnAutoGuidFlag);
    }
};

// A physical index: the B-tree of one key, shared by the logical indexes
// (named, possibly primary key) that use it.
struct StoredIndex {
    struct KeyColumn {
        int number = 0; // column number
        bool ascending = true;
    };
    std::vector<KeyColumn> columns;
    quint32 usageMap = 0; // its pages: page (upper 24 bits) and row (low 8 bits)
    quint32 rootPage = 0;
    unsigned flags = 0; // unique, ignore Nulls, required
    int countAt = 0;    // place of its entry count in the first definition page
    quint32 count = 0;  // entries (distinct keys) as the definition keeps them
    QString name;       // of the first logical index on it
    bool primaryKey = false;

    bool unique() const;
    bool required() const;
    bool ignoresNulls() const;
};

// A table definition (TDEF) read and checked from its page chain.
struct StoredTable {
    PageLayout layout;
    quint32 firstPage = 0;
    quint32 rowCount = 0;
    int tableType = 0;
    int maxColumns = 0;
    int varColumns = 0;
    quint32 logicalIndexes = 0;
    quint32 realIndexes = 0;
    quint32 usageMap = 0;              // page (upper 24 bits) and row (low 8 bits)
    quint32 freeSpaceMap = 0;          // likewise
    quint32 lastAutoNumber = 0;        // the last AutoNumber value handed out
    std::vector<StoredIndex> indexes;  // physical indexes, in definition order
    std::vector<StoredColumn> columns; // ordered by column number

    const StoredColumn* column(const QString& name) const; // case-insensitive
};

// Reads the definition starting at `page`; throws jet::Error(Format) when the
// pages do not hold a sound table definition.
StoredTable readStoredTable(const PageFile& file, const PageLayout& layout, quint32 page);

} // namespace jet::detail
