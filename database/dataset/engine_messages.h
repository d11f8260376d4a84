#pragma once

#include "database/jet/error.h"

#include <string>

namespace dataset {

// A plain Chinese sentence for an engine failure, for the user's error box.
// Never holds the database password (the engine's messages do not either).
std::string messageForOpenFailure(const jet::Error& error);
std::string messageForWriteFailure(const jet::Error& error);

} // namespace dataset
