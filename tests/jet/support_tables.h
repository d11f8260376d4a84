#pragma once

#include "database/jet/writer.h"

namespace support {

// A progress table as the program keeps it: UserInfo(userid, CompleteNum)
// with the one row (1, 1).
jet::TableDefinition progressTable();

} // namespace support
