#pragma once

// The reader of workbooks (.xlsx, from Excel 2007 on and WPS): each sheet
// whose header row names the columns (sheet_questions.h) gives its rows'
// questions, sheet after sheet in the order of their tabs. A question's
// place is its row as the sheet numbers it; with several sheets a note says
// which questions came from which sheet.

#include "question_model.h"

#include <QByteArray>

namespace authoring {

ParsedSource parseXlsxSource(const QByteArray& bytes);

} // namespace authoring
