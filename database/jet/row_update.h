#pragma once

#include <QByteArray>
#include <optional>

namespace jet::detail {

class DataPage;
struct StoredColumn;
struct StoredTable;

// Bytes an integer column takes in a row (Byte 1, Integer 2, Long Integer 4),
// 0 for any other type.
int integerWidth(const StoredColumn& column);

// Changes one integer value of the row in `slot`: its bytes in the fixed
// area and its null-mask bit, nothing else. Throws jet::Error(Refused) when
// the row's layout does not hold the column exactly where the definition
// puts it, or when the value does not fit the column.
void setIntegerInRow(DataPage& page, int slot, const StoredTable& table, const StoredColumn& column,
                     std::optional<qint32> value);

// A new Jet 4 row holding `value` in `column` and Null everywhere else.
QByteArray rowWithSingleInteger(const StoredTable& table, const StoredColumn& column,
                                std::optional<qint32> value);

} // namespace jet::detail
