#pragma once

#include "value.h"

#include <QByteArray>
#include <map>
#include <optional>

namespace jet::detail {

class DataPage;
struct StoredColumn;
struct StoredTable;

// Throws jet::Error(Refused) when `value` does not fit the integer column.
void checkFitsColumn(const StoredColumn& column, qint64 value);

// Changes one integer value of the row in `slot`: its bytes in the fixed
// area and its null-mask bit, nothing else. Throws jet::Error(Refused) when
// the row's layout does not hold the column exactly where the definition
// puts it, or when the value does not fit the column.
void setIntegerInRow(DataPage& page, int slot, const StoredTable& table, const StoredColumn& column,
                     std::optional<qint32> value);

// A new Jet 4 row holding the given values (by column number) in integer
// and Text columns, and Null in every other column. Throws
// jet::Error(Refused) for a value that does not fit its column.
QByteArray rowWithValues(const StoredTable& table, const std::map<int, Value>& values);

// Jet 4 text bytes of a Text column's value. Throws jet::Error(Refused)
// when the text is longer than the column holds.
QByteArray textColumnBytes(const StoredColumn& column, const QString& text);

// The stored row with the bytes of one variable-length column replaced (no
// value: Null), everything else as it was. Throws jet::Error(Refused) when
// the row does not hold the column where the definition puts it.
QByteArray rowWithVariable(const QByteArray& row, const StoredTable& table,
                           const StoredColumn& column, const std::optional<QByteArray>& bytes);

} // namespace jet::detail
