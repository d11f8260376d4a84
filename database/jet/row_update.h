#pragma once

#include <QByteArray>
#include <map>
#include <optional>

namespace jet::detail {

class DataPage;
struct StoredColumn;
struct StoredTable;

// Changes one integer value of the row in `slot`: its bytes in the fixed
// area and its null-mask bit, nothing else. Throws jet::Error(Refused) when
// the row's layout does not hold the column exactly where the definition
// puts it, or when the value does not fit the column.
void setIntegerInRow(DataPage& page, int slot, const StoredTable& table, const StoredColumn& column,
                     std::optional<qint32> value);

// A new Jet 4 row holding the given values in integer columns (by column
// number; no value means Null) and Null in every other column.
QByteArray rowWithIntegers(const StoredTable& table,
                           const std::map<int, std::optional<qint32>>& values);

} // namespace jet::detail
