/*
 * Reads a workbook from its zip bytes to one ParsedSource. It follows the package from the root
 * relationships to the workbook part, loads shared strings and number formats, then turns each
 * sheet into rows and the rows into questions. The order matters, because cells refer to strings
 * and formats by index. The first problem found on the way refuses the whole file, while a sheet
 * that has no header row or is hidden only gets a note as long as another sheet gives questions.
 */
#include "xlsx_reader.h"

#include "sheet_questions.h"
#include "xlsx_sheet.h"
#include "xlsx_workbook.h"
#include "zip_package.h"

namespace authoring {

namespace {

// Holds what the steps of one parse share: the open package, the shared strings and the number
// formats, the last two filled by run before any sheet is read.
class XlsxReading {
public:
    explicit XlsxReading(const QByteArray& bytes) : zip_(bytes, OfficePackage::Workbook) {}

    // One problem string goes through the steps and is checked before the results are used
    // further. A workbook without shared strings or styles is no problem: the members stay empty,
    // and its numbers are shown as General.
    ParsedSource run() {
        if (!zip_.problem().isEmpty())
            return refusedSource(zip_.problem());
        QString problem;
        const QString workbookName =
            workbookPart(zip_.readOptional(QStringLiteral("_rels/.rels"), problem), problem);
        const std::optional<QByteArray> workbookBytes = zip_.read(workbookName, problem);
        if (!workbookBytes)
            return refusedSource(problem);
        const XlsxWorkbook workbook =
            readWorkbook(*workbookBytes, workbookName,
                         zip_.readOptional(relationshipsPartOf(workbookName), problem), problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        if (!workbook.sharedStringsPart.isEmpty())
            sharedStrings_ =
                readSharedStrings(zip_.readOptional(workbook.sharedStringsPart, problem),
                                  workbook.sharedStringsPart, problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        if (!workbook.stylesPart.isEmpty())
            formats_ =
                NumberFormats::read(zip_.readOptional(workbook.stylesPart, problem), problem);
        if (!problem.isEmpty())
            return refusedSource(problem);
        return readSheets(workbook.sheets);
    }

private:
    // A sheet's questions are read once: whether they came out without problems is
    // also what says the sheet has a header row.
    struct ReadSheet {
        // Points into the sheets of the XlsxWorkbook that run holds, so it is valid only while
        // readSheets is running.
        const XlsxSheet* sheet = nullptr;
        ParsedSource parsed;
    };

    // Sorts the sheets with text into those with a header, those without and the hidden ones, and
    // only then builds the result, since numbering and notes depend on how many sheets give
    // questions.
    ParsedSource readSheets(const std::vector<XlsxSheet>& sheets) {
        std::vector<ReadSheet> withHeader;
        std::vector<ReadSheet> withoutHeader;
        QStringList hidden;
        for (const XlsxSheet& sheet : sheets) {
            QString problem;
            const std::optional<QByteArray> bytes = zip_.read(sheet.part, problem);
            if (!bytes)
                return refusedSource(problem);
            // Pointers to this object's members; they must not change while the sheet is read.
            SheetCells cells{&sharedStrings_, &formats_};
            std::vector<SheetRow> rows =
                readWorksheet(*bytes, QStringLiteral("工作表“%1”").arg(sheet.name), cells, problem);
            if (!problem.isEmpty())
                return refusedSource(problem);
            // A sheet without any text is passed over without a note.
            if (rows.empty())
                continue;
            ParsedSource parsed = sheetQuestions(rows);
            // Being hidden counts only for a sheet that has a header; a hidden one without it is
            // handled like any other sheet without a header.
            const bool header = parsed.problems.empty();
            if (header && sheet.hidden)
                hidden << sheet.name;
            else if (header)
                withHeader.push_back({&sheet, std::move(parsed)});
            else
                withoutHeader.push_back({&sheet, std::move(parsed)});
        }
        if (withHeader.empty()) {
            // The first sheet with anything in it says what its header row lacks.
            ParsedSource out = withoutHeader.empty() ? sheetQuestions(std::vector<SheetRow>())
                                                     : std::move(withoutHeader.front().parsed);
            out.places = PlaceKind::Row;
            return out;
        }
        ParsedSource out;
        out.places = PlaceKind::Row;
        // Only visible sheets with a header count here. With a single one, out.sheets stays empty
        // and no note on row numbers is needed.
        const bool several = withHeader.size() > 1;
        for (ReadSheet& read : withHeader) {
            // The name goes in before addSheet, which takes the last entry of out.sheets as the
            // sheet its questions belong to.
            if (several)
                out.sheets << read.sheet->name;
            addSheet(out, read, several);
        }
        for (const ReadSheet& read : withoutHeader)
            out.notes.push_back({0, 0,
                                 QStringLiteral("工作表“%1”里没有表头行（题目、选项A、答案），"
                                                "没有读它。")
                                     .arg(read.sheet->name)});
        for (const QString& name : hidden)
            out.notes.push_back(
                {0, 0,
                 QStringLiteral("工作表“%1”是隐藏的，没有读它；要收入它的题，请在 Excel 或 WPS "
                                "里取消隐藏。")
                     .arg(name)});
        return out;
    }

    // The questions of one sheet after those of the sheets before it; with several
    // sheets a note says which numbers are its own, since its rows count from 1 again.
    static void addSheet(ParsedSource& out, ReadSheet& read, bool several) {
        ParsedSource& sheet = read.parsed;
        // -1 when out.sheets is empty, that is with one sheet; qMax below turns it into 0.
        const int index = int(out.sheets.size()) - 1;
        const int first = int(out.questions.size()) + 1;
        for (SourceQuestion& q : sheet.questions) {
            q.number = int(out.questions.size()) + 1;
            q.sheet = qMax(index, 0);
            out.questions.push_back(std::move(q));
        }
        for (SkippedLine& skipped : sheet.skipped) {
            skipped.sheet = qMax(index, 0);
            out.skipped.push_back(std::move(skipped));
        }
        const int last = int(out.questions.size());
        // last is below first when the sheet gave no question, and there is then no range to name.
        if (!several || last < first)
            return;
        const QString numbers = last > first ? QStringLiteral("第 %1–%2 题").arg(first).arg(last)
                                             : QStringLiteral("第 %1 题").arg(first);
        // The three texts go into one arg call, which replaces them in a single pass. With chained
        // calls, a sheet name containing "%3" would itself be filled in.
        out.notes.push_back(
            {0, 0,
             QStringLiteral("%1在工作表“%2”上，说到%3的“第几行”是这个工作表的行号。")
                 .arg(numbers, read.sheet->name,
                      last > first ? QStringLiteral("这些题") : QStringLiteral("这道题"))});
    }

    ZipPackage zip_;
    QStringList sharedStrings_;
    NumberFormats formats_;
};

} // namespace

ParsedSource parseXlsxSource(const QByteArray& bytes) {
    return XlsxReading(bytes).run();
}

} // namespace authoring
