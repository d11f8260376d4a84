/*
 * Builds in memory the small UserInfo definition that tests pass to jet::createDatabase() and then
 * update through its CompleteNum column.
 */
#include "support_tables.h"

namespace support {

jet::TableDefinition progressTable() {
    jet::TableDefinition table;
    table.name = QStringLiteral("UserInfo");
    table.columns = {jet::column("userid", jet::ColumnType::LongInteger),
                     jet::column("CompleteNum", jet::ColumnType::LongInteger)};
    table.rows.push_back({jet::Value::integer(1), jet::Value::integer(1)});
    return table;
}

} // namespace support
