#include "csv_reader.h"

#include "csv_rows.h"
#include "sheet_questions.h"

#include <optional>

namespace authoring {

namespace {

constexpr int kHeaderLines = 40; // enough for a title and a header with line breaks

// The separator under which one of the first lines is a header row.
std::optional<QChar> headerSeparator(const QStringList& lines) {
    const QStringList first = lines.mid(0, kHeaderLines);
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        for (const SheetRow& row : csvRows(first, separator).rows) {
            if (isSheetHeader(row.cells))
                return separator;
        }
    }
    return std::nullopt;
}

} // namespace

bool isCsvSheet(const QStringList& lines) {
    return headerSeparator(lines).has_value();
}

ParsedSource parseCsvSource(const QStringList& lines) {
    QString firstLine;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            firstLine = line;
            break;
        }
    }
    const QChar separator = headerSeparator(lines).value_or(csvSeparator(firstLine));
    CsvRows rows = csvRows(lines, separator);
    // A row's place is its number in the sheet, which cells over several lines do not change.
    for (size_t i = 0; i < rows.rows.size(); ++i)
        rows.rows[i].line = int(i) + 1;
    ParsedSource out = sheetQuestions(rows.rows);
    out.places = PlaceKind::Row;
    if (rows.unclosedQuoteLine > 0) // the quote runs to the end: it opened in the last row
        out.problems.push_back(
            {0, int(rows.rows.size()),
             QStringLiteral("这一格以双引号 \" 开始，却到文件末尾都没有结束的双引号。")});
    return out;
}

} // namespace authoring
