/*
 * Turns the lines of a text sheet into rows of cells in one pass, character by character. The
 * state that outlives a line is the open quote: while it stands, the next line goes on in the same
 * cell and row. The separator is an argument, so csvSeparator can pick it from the first row
 * before csvRows runs.
 */
#include "csv_rows.h"

namespace authoring {

QChar csvSeparator(const QString& line) {
    const QChar candidates[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    QChar best = candidates[0];
    int bestCount = 0;
    for (const QChar separator : candidates) {
        int count = 0;
        bool quoted = false;
        for (const QChar c : line) {
            // A doubled quote flips the flag twice, so it leaves the count as it was.
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && c == separator)
                ++count;
        }
        // A tie keeps the earlier candidate: "a,b;c" has one of each and gives the comma.
        if (count > bestCount) {
            best = separator;
            bestCount = count;
        }
    }
    return best;
}

CsvRows csvRows(const QStringList& lines, QChar separator) {
    CsvRows out;
    SheetRow row;
    QString cell;
    bool quoted = false;
    int quoteLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A row that runs over several lines keeps the number of its first.
        if (!quoted)
            row.line = i + 1;
        for (int at = 0; at < line.size(); ++at) {
            const QChar c = line.at(at);
            if (quoted) {
                if (c != QLatin1Char('"')) {
                    cell += c;
                } else if (at + 1 < line.size() && line.at(at + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++at;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('"') && cell.isEmpty()) { // quotes open a cell only
                quoted = true;
                quoteLine = i + 1;
            } else if (c == separator) {
                row.cells << cell;
                cell.clear();
            } else {
                cell += c;
            }
        }
        // The line break belongs to the open cell, so the row isn't closed yet.
        if (quoted) {
            cell += QLatin1Char('\n');
            continue;
        }
        row.cells << cell;
        cell.clear();
        out.rows.push_back(std::move(row));
        row = SheetRow();
    }
    // What the unclosed cell swallowed is still handed over as a last row.
    if (quoted) {
        out.unclosedQuoteLine = quoteLine;
        row.cells << cell;
        out.rows.push_back(std::move(row));
    }
    return out;
}

} // namespace authoring
