#pragma once

#include "database/jet/database.h"

#include <vector>

namespace questionbank {

// Row indexes of `table` in ascending order of `keyColumn`, as the select
// texts order them (dataset::keyLess), equal keys in storage order. Question
// number n is the n-th row of the questions in this order.
std::vector<int> rowsInKeyOrder(const jet::Table& table, int keyColumn);

} // namespace questionbank
