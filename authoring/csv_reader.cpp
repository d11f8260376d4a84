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
    const CsvRows rows = csvRows(lines, separator);
    ParsedSource out = sheetQuestions(rows.rows);
    if (rows.unclosedQuoteLine > 0)
        out.problems.push_back(
            {0, rows.unclosedQuoteLine,
             QStringLiteral("这一格以双引号 \" 开始，却到文件末尾都没有结束的双引号。")});
    return out;
}

} // namespace authoring
