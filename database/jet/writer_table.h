#pragma once

// One table as the writer lays it out: column numbering and offsets, the
// Jet 4 row format, long values on LVAL pages, data pages, usage maps and
// the table definition page.

#include "value.h"
#include "writer_pages.h"

#include <QString>
#include <vector>

namespace jet::writer {

struct ColumnLayout {
    QString name;
    ColumnType type = ColumnType::LongInteger;
    int number = 0;          // position in the table, also the null-mask bit
    bool fixed = true;       // stored in the fixed area of a row
    int fixedOffset = 0;     // within the fixed area
    int varIndex = 0;        // for variable columns: entry in the offset table;
                             // for fixed columns: variable columns before it
    int length = 0;          // stored length in bytes (0 for Memo / OLE Object)
    int maxCharacters = 0;   // Text: characters allowed
    unsigned extraFlags = 0; // column flags besides fixed / updatable
    bool isLongValue() const { return type == ColumnType::Memo || type == ColumnType::OleObject; }
};

// An index over columns, all in ascending or all in descending order. Each is
// one logical index on one real index of its own, both numbered by their
// place in the table.
struct IndexSpec {
    QString name;
    std::vector<int> columns; // column numbers
    unsigned flags = 0;       // detail::indexformat::uniqueFlag, ignoreNullsFlag, requiredFlag
    bool primaryKey = false;
    bool descending = false;
};

struct TableLayout {
    QString name;
    bool system = false; // a system table, described as Access describes its own
    std::vector<ColumnLayout> columns;
    std::vector<IndexSpec> indexes;
    int fixedAreaSize = 0;
    int variableColumnCount = 0;
};

struct ColumnSpec {
    QString name;
    ColumnType type = ColumnType::LongInteger;
    int characters = 0;      // Text: characters; Binary: bytes
    unsigned extraFlags = 0; // column flags besides fixed / updatable
};

// Numbers the columns and assigns their offsets. Throws jet::Error for an
// unknown type or a bad length.
TableLayout layoutTable(const QString& name, bool system, const std::vector<ColumnSpec>& columns,
                        const std::vector<IndexSpec>& indexes = {});

// Writes the rows of one table into the store: long values first, then the
// data pages (at least one, so that a row can be added later), the index
// trees, the usage maps, and finally the table definition at
// `definitionPage`, which the caller has reserved. Throws jet::Error for a
// value that does not fit or cannot be indexed.
void writeTable(PageStore& store, quint32 definitionPage, const TableLayout& table,
                const std::vector<std::vector<Value>>& rows);

} // namespace jet::writer
