#pragma once

// The cells of one worksheet part as rows of text, each cell as the teacher
// saw it in Excel: strings (shared or inline), numbers under their number
// format, TRUE and FALSE, the cached value of a formula. A merged cell's
// text stands in every cell it covers, so a 题型 merged down a column
// belongs to each row of it.

#include "csv_rows.h"
#include "xlsx_number_format.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace authoring {

struct SheetCells {
    const QStringList* sharedStrings = nullptr;
    const NumberFormats* numberFormats = nullptr;
};

// The rows holding a cell with text, in order, each at its row number
// (SheetRow::line); a sheet far larger than any sheet of questions is a
// problem. `sheetName` names the sheet in problems: 工作表“单选题”.
std::vector<SheetRow> readWorksheet(const QByteArray& bytes, const QString& sheetName,
                                    const SheetCells& cells, QString& problem);

constexpr int kMostSheetColumns = 256; // columns further right are not read
constexpr int kMostSheetRows = 100000;

} // namespace authoring
