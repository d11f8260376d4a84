#pragma once

// A sheet saved as CSV (Excel's "CSV UTF-8" and "CSV", WPS's) or as Excel's
// "Unicode 文本" (tab-separated): its rows (csv_rows.h) read as a sheet of
// questions (sheet_questions.h). The place of a question is its row, as the
// sheet numbers them.

#include "question_model.h"

#include <QStringList>

namespace authoring {

// Whether one of the first lines of `lines` is a sheet's header row, in any separator.
bool isCsvSheet(const QStringList& lines);

ParsedSource parseCsvSource(const QStringList& lines);

} // namespace authoring
