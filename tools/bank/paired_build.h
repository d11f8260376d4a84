#pragma once

#include "bank_builder.h"

#include <QString>

namespace bank {

// Builds the bank and, when `writeSettings`, data.ini beside it holding its
// password: both or neither. Throws ToolError.
BuildResult buildWithSettings(const BuildRequest& request, bool writeSettings);

// What was made, for the teacher: the bank, its questions, its password's
// whereabouts (never the password itself).
QStringList builtReport(const BuildRequest& request, const BuildResult& result);

} // namespace bank
