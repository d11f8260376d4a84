/*
 * Checks the key columns and indexes of the question bank tables and appends a message for each
 * problem to one shared list. checkKeys() reads one table at a time and passes it to the column
 * check, then to the index check. An unreadable table or index is passed over with the rest still
 * checked, so one run can report several problems.
 */
#include "key_check.h"

#include "bank_contents.h"

#include "database/jet/error.h"
#include "questionbank/bank_order.h"
#include "questionbank/bank_schema.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace bank {

namespace {

using Location = std::pair<quint32, int>;

// Page and slot together identify a row, and as a pair they can serve as a map key.
Location where(const jet::RowLocation& r) {
    return {r.page, r.slot};
}

// Rows are numbered as the program takes them, in key order.
void checkKeyColumn(const jet::Table& table, const QString& key, QStringList& problems) {
    const int column = table.columnIndex(key);
    if (column < 0)
        return;
    // Holds the text of the keys met so far. With keys 3, 7, 7 only row 3 is reported; a third 7
    // would be reported as row 4.
    QSet<QString> seen;
    int number = 0;
    // Yields positions in table.rows, not rows. The number in the messages counts from 1 in this
    // order, so it can differ from the stored position.
    for (int row : questionbank::rowsInKeyOrder(table, column)) {
        ++number;
        const jet::Value& value = table.rows[size_t(row)].values[size_t(column)];
        const QString at = QStringLiteral("表 %1 第 %2 行：").arg(table.name).arg(number);
        if (value.isNull())
            problems << at + QStringLiteral("%1 是空值。").arg(key);
        else if (seen.contains(value.asText()))
            problems << at + QStringLiteral("%1 %2 与前一行重复。").arg(key, value.asText());
        seen.insert(value.asText());
    }
}

// Each row once, under the key it holds.
bool indexMatchesRows(const jet::Table& table, const jet::Index& index,
                      const std::vector<jet::IndexEntryView>& entries) {
    // Equal counts are needed because the loop below only looks at entries: an index that lists
    // one of two rows would otherwise pass.
    if (entries.size() != table.rows.size())
        return false;
    // Points into table.rows, which must stay unchanged while the map is in use.
    std::map<Location, const jet::Row*> rows;
    for (const jet::Row& r : table.rows)
        rows[where(r.location)] = &r;
    for (const jet::IndexEntryView& e : entries) {
        const auto found = rows.find(where(e.row));
        if (found == rows.end() || e.key.size() != size_t(index.columns.size()))
            return false;
        for (int c = 0; c < index.columns.size(); ++c)
            if (!(found->second->values[size_t(table.columnIndex(index.columns[c]))] ==
                  e.key[size_t(c)]))
                return false;
        // A row can be matched once. With rows A and B and entries A and A the counts agree, but
        // the second A is no longer found and the check fails.
        rows.erase(found);
    }
    return true;
}

void checkIndexes(const jet::Database& db, const jet::Table& table, QStringList& problems) {
    for (const jet::Index& index : table.indexes) {
        std::vector<jet::IndexEntryView> entries;
        // The try block is inside the loop so that a damaged index is reported and the next one is
        // still read.
        try {
            entries = db.readIndex(table.name, index.name);
        } catch (const jet::Error& e) {
            problems << QStringLiteral("表 %1 的索引 %2 无法读取：%3")
                            .arg(table.name, index.name, QString::fromUtf8(e.what()));
            continue;
        }
        // One entry with an empty key is enough to skip the comparison, as its values cannot be
        // compared. An index without entries still counts as decoded, so it is reported when the
        // table has rows.
        const bool decoded =
            std::all_of(entries.begin(), entries.end(),
                        [](const jet::IndexEntryView& e) { return !e.key.empty(); });
        if (decoded && !indexMatchesRows(table, index, entries))
            problems
                << QStringLiteral("表 %1 的索引 %2 与表中的行不一致。").arg(table.name, index.name);
    }
}

} // namespace

void checkKeys(const jet::Database& db, QStringList& problems) {
    for (const questionbank::TableSchema* schema :
         {&questionbank::questionTable(), &questionbank::versionTable(),
          &questionbank::progressTable()}) {
        if (!hasTable(db, schema->name))
            continue;
        jet::Table table;
        try {
            table = db.readTable(schema->name);
        } catch (const jet::Error&) {
            continue; // reported with the tables
        }
        // Compares addresses, so it relies on questionTable() returning a reference to the same
        // object on each call.
        if (schema != &questionbank::questionTable())
            checkKeyColumn(table, schema->keyColumn, problems);
        checkIndexes(db, table, problems);
    }
}

} // namespace bank
