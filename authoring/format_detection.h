#pragma once

#include "reader_registry.h"

#include <QStringList>
#include <optional>

namespace authoring {

// The source form the text is written in, judged by the lines each form
// needs: "### X" question heads for ours, answer lines for Aiken, answer
// blocks "{=… ~…}" for GIFT; without any of these, numbered questions with
// options or an answer key make a paper pasted from Word, read as Aiken.
// None when no form stands out.
std::optional<SourceFormat> detectFormat(const QStringList& lines);

} // namespace authoring
