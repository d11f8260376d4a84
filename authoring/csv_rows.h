#pragma once

// The rows of a sheet saved as text: CSV as Excel and WPS write it, with
// comma, semicolon or tab between cells, and cells in double quotes that
// hold separators, doubled quotes or line breaks.

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace authoring {

struct SheetRow {
    int line = 0; // the line of the file the row starts on
    QStringList cells;
};

struct CsvRows {
    std::vector<SheetRow> rows;
    int unclosedQuoteLine = 0; // a quoted cell that never ends starts here; 0: none
};

// The separator of the sheet whose first row is `line`: the one of comma,
// semicolon and tab it uses most outside quotes; comma when it uses none.
QChar csvSeparator(const QString& line);

// The rows of `lines` (line i of the file is lines[i - 1]); blank rows are kept.
CsvRows csvRows(const QStringList& lines, QChar separator);

} // namespace authoring
