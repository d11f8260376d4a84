#pragma once

#include "value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace jet {

struct ColumnDefinition {
    QString name;
    ColumnType type = ColumnType::LongInteger; // LongInteger, Text, Memo or OleObject
    int textLength = 255;                      // characters, for Text
    bool primaryKey = false; // Long Integer: the table's primary key (unique, not Null)
    bool autoNumber = false; // Long Integer: numbered by the engine when rows are added
    std::optional<qint32> defaultValue = std::nullopt; // Long Integer: the value a new row takes
};

// A column definition from its name (ASCII), type and, for Text, length.
inline ColumnDefinition column(const char* name, ColumnType type, int textLength = 255) {
    ColumnDefinition c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.textLength = textLength;
    return c;
}

// An index besides the primary key, as Access's table designer adds one to
// a field whose name begins or ends with ID, key, code or num: not unique,
// Nulls indexed.
struct IndexDefinition {
    QString name;
    QStringList columns;
    bool unique = false;
    bool descending = false; // every column in descending order
};

struct TableDefinition {
    QString name;
    std::vector<ColumnDefinition> columns;
    std::vector<std::vector<Value>> rows;      // Null, Integer, Text or Bytes per column
    std::vector<IndexDefinition> indexes = {}; // after the primary key
};

// A Long Integer column that is its table's primary key.
inline ColumnDefinition primaryKeyColumn(const char* name, bool autoNumber = false) {
    ColumnDefinition c = column(name, ColumnType::LongInteger);
    c.primaryKey = true;
    c.autoNumber = autoNumber;
    return c;
}

// Writes a new Jet 4 (Access 2000) database holding the given tables, with
// an optional database password (at most 20 characters). The file at `path`
// is created or truncated; callers that must not leave a half-written file
// write to a temporary name and rename. Throws jet::Error.
void createDatabase(const QString& path, const std::vector<TableDefinition>& tables,
                    const QString& password = QString());

} // namespace jet
