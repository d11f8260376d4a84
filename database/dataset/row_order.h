#pragma once

#include "database/jet/value.h"

namespace dataset {

// Ascending order of key values as the engine sorts them: Null first, numbers
// by value, texts without regard to case, then by kind for mixed kinds.
bool keyLess(const jet::Value& a, const jet::Value& b);

} // namespace dataset
