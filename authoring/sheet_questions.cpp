/*
 * Turns table rows into single-choice questions. isSheetHeader and sheetQuestions both go through
 * columnsOf, so the words that make a row a header are the ones that locate its columns. Non-blank
 * rows above the header are reported as skipped; below it, a row becomes a question, is reported
 * as skipped for its type, or is passed over when blank. Answers are tidied here but not compared
 * with the options.
 */
#include "sheet_questions.h"

#include "paste_lines.h"

#include <QHash>
#include <QRegularExpression>

namespace authoring {

namespace {

constexpr int kHeaderSearchRows = 10; // a title or two may stand above the header
constexpr int kMostOptions = 6;       // columns A to F are read; the checks want four

enum class Role { None, Stem, Answer, Type, Option };

struct Column {
    Role role = Role::None;
    int option = 0; // 0 for A
};

// Full-width letters and digits as ASCII, blanks and a bracketed remark
// ("题干（必填）") gone, a trailing colon or star gone, letters in capitals.
QString normalized(const QString& cell) {
    // The opening and closing bracket need not be of the same kind, and a bracket that is never
    // closed stays in the text.
    static const QRegularExpression remark(QStringLiteral("[（(【\\[][^）)】\\]]*[）)】\\]]"));
    const QString plain = markerForm(QString(cell).remove(remark));
    QString out;
    for (QChar c : plain) {
        if (!c.isSpace())
            out += c.toUpper();
    }
    // A loop, because both signs may stand at the end: "答案*:" loses the colon, then the star.
    while (out.endsWith(QLatin1Char(':')) || out.endsWith(QLatin1Char('*')))
        out.chop(1);
    return out;
}

Column columnOf(const QString& cell) {
    static const QStringList stems = {"题目", "题干", "试题内容", "题目内容"};
    static const QStringList answers = {"答案", "正确答案", "参考答案", "标准答案"};
    static const QStringList types = {"题型", "题目类型", "试题类型"};
    const QString word = normalized(cell);
    if (stems.contains(word))
        return {Role::Stem, 0};
    if (answers.contains(word))
        return {Role::Answer, 0};
    if (types.contains(word))
        return {Role::Type, 0};
    // "选项B" loses its two-character prefix and gives option 1, the same as "B" alone; "G" lies
    // past the six letters and gets no role.
    const QString letter = word.startsWith(QStringLiteral("选项")) ? word.mid(2) : word;
    if (letter.size() == 1 && letter.at(0) >= QLatin1Char('A') &&
        letter.at(0) < QLatin1Char('A' + kMostOptions))
        return {Role::Option, letter.at(0).unicode() - 'A'};
    return {};
}

struct Columns {
    int stem = -1;
    int answer = -1;
    int type = -1;
    // The round brackets matter: they give six entries of -1, where braces would give a list of
    // the two values 6 and -1.
    std::vector<int> options = std::vector<int>(kMostOptions, -1); // by letter
};

Columns columnsOf(const QStringList& cells) {
    Columns columns;
    for (int i = 0; i < cells.size(); ++i) {
        const Column column = columnOf(cells.at(i));
        int* slot = column.role == Role::Stem     ? &columns.stem
                    : column.role == Role::Answer ? &columns.answer
                    : column.role == Role::Type   ? &columns.type
                    : column.role == Role::Option ? &columns.options[size_t(column.option)]
                                                  : nullptr;
        if (slot && *slot < 0) // the first column of a name counts
            *slot = i;
    }
    return columns;
}

// Gives an empty string for a column the header lacks (-1) and for a row shorter than the header,
// so callers need no range check.
QString cellAt(const SheetRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells.at(column) : QString();
}

bool blankRow(const SheetRow& row) {
    for (const QString& cell : row.cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// An empty type counts as single choice, which keeps every row of a sheet without a type column,
// since cellAt returns an empty string there.
bool singleChoice(const QString& type) {
    const QString word = normalized(type);
    return word.isEmpty() || word.contains(QStringLiteral("单选")) ||
           word.contains(QStringLiteral("单项选择"));
}

// The lines after a stem's first are code when any of them is indented or
// reads like a program; otherwise more text.
bool cellLinesAreCode(const QStringList& lines) {
    static const QRegularExpression program(QStringLiteral("[{};=#]|^\\s"));
    // Starts at 1 because setStem takes the first line as text in either case.
    for (int i = 1; i < lines.size(); ++i) {
        if (program.match(lines.at(i)).hasMatch())
            return true;
    }
    return false;
}

// Each code line is recorded at the row's place, as lines within a cell have no place of their
// own. Blank lines are kept inside code but dropped from text.
void setStem(SourceQuestion& q, const QString& cell, int line) {
    const QStringList lines = cell.split(QLatin1Char('\n'));
    const bool code = cellLinesAreCode(lines);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 && code)
            addStemCode(q, lines.at(i), line);
        else if (!lines.at(i).trimmed().isEmpty())
            addStemText(q, lines.at(i).trimmed());
    }
    // A code block ends without the blank lines a cell kept after it.
    if (!q.stem.empty() && q.stem.back().kind == StemBlock::Kind::Code) {
        StemBlock& block = q.stem.back();
        // sourceLines holds one place for each code line, so both lists must shrink together.
        while (!block.lines.isEmpty() && block.lines.back().trimmed().isEmpty()) {
            block.lines.removeLast();
            block.sourceLines.pop_back();
        }
        // A cell whose second line is only blanks gets here: the leading blank reads as
        // indentation, so the line becomes code and is then trimmed away, leaving a block with
        // nothing in it.
        if (block.lines.isEmpty())
            q.stem.pop_back();
    }
}

// simplified also turns line breaks into single blanks, so a cell of several lines fits into a
// one-line message.
QString shortText(const QString& text) {
    const QString one = text.simplified();
    return one.size() > 30 ? one.left(30) + QStringLiteral("…") : one;
}

} // namespace

bool isSheetHeader(const QStringList& cells) {
    const Columns columns = columnsOf(cells);
    return columns.stem >= 0 && columns.answer >= 0 && columns.options[0] >= 0;
}

ParsedSource sheetQuestions(const std::vector<SheetRow>& rows) {
    ParsedSource out;
    size_t header = 0;
    // The size test comes first so that rows[header] is never read past the end. Indexes 0 to 9
    // are tried, so a header in the eleventh row is not found.
    while (header < rows.size() && header < size_t(kHeaderSearchRows) &&
           !isSheetHeader(rows[header].cells))
        ++header;
    if (header == rows.size() || header == size_t(kHeaderSearchRows)) {
        out.problems.push_back(
            {0, 0,
             QStringLiteral("表格里没有找到表头行：要有“题目”（或“题干”）、“选项A”（或“A”）和"
                            "“答案”这几列，写在前 %1 行里。")
                 .arg(kHeaderSearchRows)});
        return out;
    }
    for (size_t i = 0; i < header; ++i) {
        if (!blankRow(rows[i]))
            out.skipped.push_back(
                {rows[i].line, QStringLiteral("表头上面的一行：%1")
                                   .arg(shortText(rows[i].cells.join(QLatin1Char(' '))))});
    }
    const Columns columns = columnsOf(rows[header].cells);

    // The key is the type as written, trimmed only, so "多选" and "多选题" are counted apart.
    QHash<QString, int> leftOut; // by type, how many rows so far
    for (size_t i = header + 1; i < rows.size(); ++i) {
        const SheetRow& row = rows[i];
        if (blankRow(row))
            continue;
        const QString stem = cellAt(row, columns.stem);
        const QString type = cellAt(row, columns.type).trimmed();
        if (!singleChoice(type)) {
            const int count = ++leftOut[type];
            out.skipped.push_back(
                {row.line,
                 QStringLiteral("题型是“%1”，不是单选题，没有收入题库（第 %2 道%1）：%3")
                     .arg(type)
                     .arg(count)
                     .arg(shortText(stem)),
                 0, true});
            continue;
        }
        SourceQuestion q;
        // Numbers count the questions kept, not the rows: if the second of three rows is left out,
        // the others become 1 and 2.
        q.number = int(out.questions.size()) + 1;
        q.line = row.line;
        q.answerLine = row.line;
        setStem(q, stem, row.line);
        // A missing column or empty cell keeps its place, so the index still matches the letter.
        // Only empty options at the end go: A and C filled with B empty gives three entries, the
        // middle one empty.
        QStringList options;
        for (const int column : columns.options)
            options << (column >= 0 ? cellAt(row, column).simplified() : QString());
        while (!options.isEmpty() && options.back().isEmpty())
            options.removeLast();
        q.options = options;
        // Answers get the same tidying as header words, so " b " becomes "B".
        q.answer = normalized(cellAt(row, columns.answer));
        out.questions.push_back(std::move(q));
    }
    return out;
}

} // namespace authoring
