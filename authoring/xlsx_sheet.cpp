/*
 * Streams one worksheet part into a map from row number to cell texts, then copies the text of
 * merged cells downwards and returns the rows that hold text. Each cell's position comes from its
 * reference or, without one, from the cell before it, and its type decides how the stored value
 * becomes text. Merged ranges are only collected during the read and applied at the end, when all
 * rows are known. Limits on rows, columns and merged cells bound the work on odd sheets, and
 * passing the row or merge limit refuses the sheet.
 */
#include "xlsx_sheet.h"

#include "xlsx_workbook.h"

#include <map>

namespace authoring {

namespace {

// "C12" → column 2 (from 0) and row 12; row 0 when the reference has none.
struct CellReference {
    int column = -1;
    int row = 0;
};

// Reads the letters as a number in base 26 whose digits run from 1 to 26: in "AB12", A is 1 and B
// is 2, so 1 * 26 + 2 = 28, which is column 27 from 0. Either half may be absent: "12" gives
// column -1 and row 12.
CellReference parseReference(QStringView reference) {
    CellReference out;
    int i = 0;
    int column = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        const QChar c = reference.at(i).toUpper();
        // isLetter also accepts letters outside A to Z, which are refused here. The bound is
        // checked before the multiplication, so a long run of letters cannot overflow the int.
        if (c < QLatin1Char('A') || c > QLatin1Char('Z') || column > 1000000)
            return {};
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    out.column = column - 1;
    out.row = ok ? row : 0;
    return out;
}

// Far more merged cells than a sheet of questions has: ranges laid over each other.
constexpr qint64 kMostMergedCells = qint64(kMostSheetRows) * 16;

// Both corners belong to the range.
struct MergedRange {
    CellReference first;
    CellReference last;
};

// Works for a single run: the rows are moved out at the end. The strings and formats behind the
// SheetCells pointers must outlive it.
class WorksheetReading {
public:
    WorksheetReading(const QByteArray& bytes, const QString& sheetName, const SheetCells& cells)
        : part_(bytes, sheetName, OfficePackage::Workbook), sheetName_(sheetName), cells_(cells) {}

    std::vector<SheetRow> run(QString& problem) {
        while (problem_.isEmpty() && part_.next()) {
            if (part_.atStartOf("row"))
                startRow();
            else if (part_.atStartOf("c"))
                readCell();
            else if (part_.atStartOf("mergeCell"))
                addMerged(part_.attribute("ref"));
        }
        // A limit reported by this class ends the loop early and goes before a problem of the XML
        // itself.
        problem = !problem_.isEmpty() ? problem_ : part_.problem();
        if (!problem.isEmpty())
            return {};
        // Has to wait for the whole part, because mergeCell elements come after the rows in a
        // worksheet.
        fillMerged();
        problem = problem_;
        if (!problem.isEmpty())
            return {};
        std::vector<SheetRow> out;
        // The map yields the rows by number, whatever their order in the part. Rows with nothing
        // but spaces are dropped here, and the remaining ones keep their numbers, so gaps show.
        for (auto& [number, cells] : rows_) {
            bool text = false;
            for (const QString& cell : cells)
                text = text || !cell.trimmed().isEmpty();
            if (text)
                out.push_back({number, std::move(cells)});
        }
        return out;
    }

private:
    // A row without a number follows the one before it; the first is then 1. The column goes back
    // to -1 so that a first cell without a reference lands in column 0.
    void startRow() {
        const int r = part_.intAttribute("r", 0);
        row_ = r > 0 ? r : row_ + 1;
        column_ = -1;
    }

    // Gives the text for a cell's t attribute. Shared strings are looked up by index, and a bad
    // index gives empty text, which readCell drops. Formula strings, errors such as #N/A and ISO
    // dates are already text. Any other type, or none, is a number shown under the cell's format.
    QString cellValue(const QString& type, const QString& value, const QString& inlineText,
                      int style) const {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            const QStringList& shared = *cells_.sharedStrings;
            return ok && index >= 0 && index < shared.size() ? shared.at(index) : QString();
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                         : QStringLiteral("FALSE");
        if (type == QLatin1String("str") || type == QLatin1String("e") ||
            type == QLatin1String("d"))
            return value;
        return cells_.numberFormats->shown(value, style);
    }

    // Reads one cell through its end and stores its text. The reference, if there is one, moves
    // the current row and column; cells without one count on from there.
    void readCell() {
        const CellReference reference = parseReference(part_.attribute("r"));
        if (reference.row > 0)
            row_ = reference.row;
        column_ = reference.column >= 0 ? reference.column : column_ + 1;
        const QString type = part_.attribute("t");
        const int style = part_.intAttribute("s", 0);
        QString value, inlineText;
        // The cell's own depth is one above this, so the loop runs until the cell has closed. The
        // attributes are taken before it, as it moves the reader on.
        const int until = part_.depth() - 1;
        while (part_.depth() > until && part_.next()) {
            if (part_.atStartOf("v"))
                value = part_.readText();
            else if (part_.atStartOf("is"))
                inlineText = readStringItem(part_);
            else if (part_.atStartOf("f"))
                part_.skipElement();
        }
        // Checked after the cell has been read through, so that the reader stands at its end even
        // when the cell is ignored.
        if (row_ <= 0 || column_ < 0 || column_ >= kMostSheetColumns)
            return;
        const QString text = cellValue(type, value, inlineText, style);
        if (text.isEmpty())
            return;
        // Counts rows that hold text, not row numbers: a cell in row 500000 is fine, but the
        // 100001st row with text stops the reading. Further cells of a known row still pass.
        if (!rows_.count(row_) && int(rows_.size()) >= kMostSheetRows) {
            problem_ = QStringLiteral("%1有超过 %2 行字，不像题目表格，没有读取。")
                           .arg(sheetName_)
                           .arg(kMostSheetRows);
            return;
        }
        QStringList& cells = rows_[row_];
        // Fills up the columns left out: text in column 3 of a new row gives four cells, the first
        // three empty. The column check above keeps this to 256.
        while (cells.size() <= column_)
            cells << QString();
        cells[column_] = text;
    }

    // Keeps a range only when both corners can be read and the rows do not run backwards. How far
    // it reaches to the right is not compared, as fillMerged uses the first column alone.
    void addMerged(QStringView ref) {
        const qsizetype colon = ref.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return;
        const MergedRange range{parseReference(ref.left(colon)),
                                parseReference(ref.mid(colon + 1))};
        if (range.first.column >= 0 && range.first.row > 0 && range.last.column >= 0 &&
            range.last.row >= range.first.row)
            merged_.push_back(range);
    }

    // The text of each merged range's first cell down the column it starts in, in
    // the rows that hold text: a 题型 or a stem merged over rows belongs to each.
    // Across a row the first cell is the one its header names.
    void fillMerged() {
        qint64 filled = 0;
        for (const MergedRange& range : merged_) {
            const auto first = rows_.find(range.first.row);
            const int column = range.first.column;
            if (first == rows_.end() || column >= first->second.size() ||
                column >= kMostSheetColumns)
                continue;
            const QString text = first->second.at(column);
            if (text.isEmpty())
                continue;
            // Only rows already in the map are visited and none is added. With A2:A5 merged and
            // text in rows 2, 3 and 5, rows 3 and 5 get the text of A2 and row 4 stays out.
            for (auto row = std::next(first); row != rows_.end() && row->first <= range.last.row;
                 ++row) {
                QStringList& cells = row->second;
                while (cells.size() <= column)
                    cells << QString();
                // A cell with text of its own keeps it.
                if (cells.at(column).isEmpty())
                    cells[column] = text;
                // Counts each visit, filled or not, so that many ranges over the same rows still
                // reach the limit.
                if (++filled > kMostMergedCells) {
                    problem_ = QStringLiteral("%1合并的单元格多得异常，不像题目表格，"
                                              "没有读取。")
                                   .arg(sheetName_);
                    return;
                }
            }
        }
    }

    PartXml part_;
    QString sheetName_;
    SheetCells cells_;
    std::map<int, QStringList> rows_;
    std::vector<MergedRange> merged_;
    QString problem_;
    int row_ = 0;
    int column_ = -1;
};

} // namespace

std::vector<SheetRow> readWorksheet(const QByteArray& bytes, const QString& sheetName,
                                    const SheetCells& cells, QString& problem) {
    return WorksheetReading(bytes, sheetName, cells).run(problem);
}

} // namespace authoring
