// Sheets of questions: the CSV tokenizer, the header row found by its words
// and its columns, and whole sheets as Excel and WPS save them (the files in
// files/, written by files/make_sheets.py) in every encoding and separator.

#include "authoring/csv_rows.h"
#include "authoring/readable_text.h"
#include "authoring/sheet_questions.h"
#include "authoring/source_reading.h"

#include <QtTest>

using namespace authoring;

namespace {

QString filePath(const char* name) {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/authoring/files/") + QLatin1String(name);
}

// A sheet's rows from cells written "a|b|c", one row a line.
std::vector<SheetRow> rowsOf(const QStringList& rows) {
    // Lines count from 1, as in a sheet. split keeps empty parts, so "1||3" is three cells with an
    // empty one between, which the rows with missing options and blank rows rely on.
    std::vector<SheetRow> out;
    for (int i = 0; i < rows.size(); ++i)
        out.push_back({i + 1, rows.at(i).split(QLatin1Char('|'))});
    return out;
}

} // namespace

// Goes up in three layers: csvRows alone on lines of text, sheetQuestions alone on rows built by
// rowsOf, and then readSourceFile on saved files, where decoding, separator, header and questions
// have to work together. A failure in the last layer only points at the joins or the decoding.
class TestSheets : public QObject {
    Q_OBJECT

private slots:
    void csvCells_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("rows");  // cells joined by "|"
        QTest::addColumn<QList<int>>("starts"); // the line of each row
        QTest::addColumn<int>("unclosed");

        QTest::newRow("plain") << QStringList{"a,b", "c,d"} << "," << QStringList{"a|b", "c|d"}
                               << QList<int>{1, 2} << 0;
        // Inside quotes the comma is text and two quotes stand for one, so the line is two cells:
        // a,b and say "hi".
        QTest::newRow("quoted separator and doubled quotes")
            << QStringList{"\"a,b\",\"say \"\"hi\"\"\""} << "," << QStringList{"a,b|say \"hi\""}
            << QList<int>{1} << 0;
        QTest::newRow("a cell over three lines")
            << QStringList{"题;\"int main() {", "    return 0;", "}\";A", "next;x;y"} << ";"
            << QStringList{"题|int main() {\n    return 0;\n}|A", "next|x|y"} << QList<int>{1, 4}
            << 0;
        // Only a quote at the start of a cell opens a quoted one; here it follows other text and
        // is kept as it is.
        QTest::newRow("a quote inside a cell opens nothing")
            << QStringList{"输出 \"hi\"\tB"} << "\t" << QStringList{"输出 \"hi\"|B"}
            << QList<int>{1} << 0;
        // Two commas make three empty cells, joined as "||". The blank line still counts as a row,
        // so that later rows keep their numbers.
        QTest::newRow("empty cells and a blank row")
            << QStringList{",,", ""} << "," << QStringList{"||", ""} << QList<int>{1, 2} << 0;
        // The open cell runs to the end of the input, taking a line end after each line, and the
        // row's line is reported as 1. The other rows expect 0, which means that nothing was left
        // open.
        QTest::newRow("a quote never closed")
            << QStringList{"a,\"b", "c"} << "," << QStringList{"a|b\nc\n"} << QList<int>{1} << 1;
    }

    void csvCells() {
        QFETCH(QStringList, lines);
        QFETCH(QString, separator);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, starts);
        QFETCH(int, unclosed);
        // The separator is found from the first line alone, even where that line ends inside a
        // quoted cell.
        QCOMPARE(csvSeparator(lines.front()), separator.at(0));
        const CsvRows read = csvRows(lines, separator.at(0));
        QStringList found;
        QList<int> foundStarts;
        // Joining with "|" loses nothing here, as no cell in the data holds that character.
        for (const SheetRow& row : read.rows) {
            found << row.cells.join(QLatin1Char('|'));
            foundStarts << row.line;
        }
        QCOMPARE(found, rows);
        QCOMPARE(foundStarts, starts);
        QCOMPARE(read.unclosedQuoteLine, unclosed);
    }

    // Header words, the rows a sheet leaves out, and what a question row gives.
    void sheetRows_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("questions"); // stem|A|B|C|D|answer|line
        QTest::addColumn<QList<int>>("skipped");

        QTest::newRow("题目, 选项A…, 答案")
            << QStringList{"题目|选项A|选项B|选项C|选项D|答案", "一？|1|2|3|4|B"}
            << QStringList{"一？|1|2|3|4|B|2"} << QList<int>{};
        // The stem stands in the sixth column and the answer in the eighth, so reading by position
        // would fail. The small c must come out as C.
        QTest::newRow("题干, A…, 正确答案 in another order, 解析 and 分值 not read")
            << QStringList{"分值|A|B|C|D|题干|解析|正确答案", "2|1|2|3|4|一？|因为|c"}
            << QStringList{"一？|1|2|3|4|C|2"} << QList<int>{};
        // Header words match in spite of a remark in brackets, a blank before the letter or a
        // colon at the end, and a full-width answer letter is read as a plain D.
        QTest::newRow("试题内容 and 参考答案, remarks and blanks in the header")
            << QStringList{"试题内容（必填）|选项 A|选项 B|选项 C|选项 D|参考答案：",
                           "一？|1|2|3|4|Ｄ"}
            << QStringList{"一？|1|2|3|4|D|2"} << QList<int>{};
        // The title in row 1 and the two other types in rows 5 and 6 are reported as skipped. The
        // header in row 2 and the blank row 3 are passed over silently, yet they count, so the
        // questions are at 4 and 7.
        QTest::newRow("a title above, blank rows, other types left out")
            << QStringList{"2026 年模拟题|||||",
                           "题型|题目|A|B|C|D|答案",
                           "|||||||",
                           "单选题|一？|1|2|3|4|A",
                           "判断题|对吗？||||||B",
                           "多选|二？|1|2|3|4|AB",
                           "单项选择题|三？|1|2|3|4|C"}
            << QStringList{"一？|1|2|3|4|A|4", "三？|1|2|3|4|C|7"} << QList<int>{1, 5, 6};
        // The question comes out with three options: an empty fourth would show as "3||A" in the
        // joined text.
        QTest::newRow("a missing option D is kept for the checks")
            << QStringList{"题目|A|B|C|D|答案", "一？|1|2|3||A"} << QStringList{"一？|1|2|3|A|2"}
            << QList<int>{};
    }

    void sheetRows() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, questions);
        QFETCH(QList<int>, skipped);
        const ParsedSource parsed = sheetQuestions(rowsOf(rows));
        QVERIFY(parsed.problems.empty());
        QStringList found;
        // Puts each question back into one line in the order of the data column; the number of
        // options shows in the number of bars.
        for (const SourceQuestion& q : parsed.questions)
            found << (QStringList{readableStem(q)} + q.options +
                      QStringList{q.answer, QString::number(q.line)})
                         .join(QLatin1Char('|'));
        QCOMPARE(found, questions);
        QList<int> foundSkipped;
        for (const SkippedLine& s : parsed.skipped)
            foundSkipped << s.line;
        QCOMPARE(foundSkipped, skipped);
    }

    // Options C and D and the answer have no column, so no row can be taken as the header. That
    // gives one problem for the sheet and none for the row below it.
    void noHeaderRowIsOneProblem() {
        const ParsedSource parsed = sheetQuestions(rowsOf({"题目|选项A|选项B", "一？|1|2"}));
        QVERIFY(parsed.questions.empty());
        QCOMPARE(int(parsed.problems.size()), 1);
        QVERIFY(parsed.problems.front().text.contains(QStringLiteral("表头")));
    }

    // The same sheet saved by Excel in each of its text forms reads the same.
    void savedSheets_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("CSV UTF-8 with a byte order mark, comma") << filePath("sheet-utf8-bom.csv");
        QTest::newRow("CSV of a Chinese Windows (GBK), comma") << filePath("sheet-gbk.csv");
        QTest::newRow("UTF-8 without a mark, semicolon") << filePath("sheet-semicolon.csv");
        QTest::newRow("Unicode text (UTF-16, tab)") << filePath("sheet-unicode-text.txt");
    }

    void savedSheets() {
        QFETCH(QString, path);
        // No form is given, so it has to be recognised from the file.
        const ReadSource read = readSourceFile(path, std::nullopt);
        // Must come before the next line, which reads the optional format without asking whether
        // it holds a value.
        QVERIFY(read.formatRecognised);
        QCOMPARE(int(*read.format), int(SourceFormat::Csv));
        QVERIFY(read.parsed.problems.empty());
        const std::vector<SourceQuestion>& questions = read.parsed.questions;
        QCOMPARE(int(questions.size()), 2);
        QCOMPARE(questions[0].line, 2);
        // The stem's cell is split in two, the wording first and the code after it.
        QCOMPARE(int(questions[0].stem.size()), 2);
        QCOMPARE(questions[0].stem[1].kind, StemBlock::Kind::Code);
        QCOMPARE(questions[0].stem[1].lines,
                 QStringList({"int main() {", "    cout << 1 + 2;", "}"}));
        // All three lines of code come from one cell, so each points at sheet row 2.
        QCOMPARE(questions[0].stem[1].sourceLines, std::vector<int>({2, 2, 2}));
        QCOMPARE(questions[0].answer, QStringLiteral("C"));
        QCOMPARE(questions[1].line, 4); // the sheet's row, not the file's line
        // The curly quotes are part of the option and must come through in every encoding; they
        // are not the quotes that enclose a CSV cell.
        QCOMPARE(questions[1].options, QStringList({"8", "10", "12", "“14”"}));
        QCOMPARE(int(read.parsed.skipped.size()), 1);
        QCOMPARE(read.parsed.skipped.front().line, 3);
        // Says that the numbers checked above count rows and not lines of the file.
        QCOMPARE(int(read.parsed.places), int(PlaceKind::Row));
        QVERIFY(read.parsed.skipped.front().text.contains(QStringLiteral("判断题")));
    }
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
