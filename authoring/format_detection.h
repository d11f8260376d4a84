#pragma once

#include "question_source.h"

#include <QStringList>
#include <optional>

namespace authoring {

// The source form the text is written in, judged by the lines each form
// needs: "### X" question heads for ours, answer lines for Aiken, answer
// blocks "{=… ~…}" for GIFT. None when no form stands out.
std::optional<SourceFormat> detectFormat(const QStringList& lines);

} // namespace authoring
