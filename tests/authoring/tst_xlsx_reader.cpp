// The .xlsx reader: numbers as Excel shows them; workbooks made with
// openpyxl and saved again by LibreOffice Calc, and one written part by part
// (files/make_sheets.py), read sheet by sheet; hostile workbooks, each
// refused in one line.

#include "authoring/readable_text.h"
#include "authoring/source_problems.h"
#include "authoring/source_reading.h"
#include "authoring/source_render.h"
#include "authoring/xlsx_number_format.h"
#include "tests/packages/workbook.h"
#include "tests/packages/zip_writer.h"

#include <QtTest>

using namespace authoring;
using testpackages::workbookOf;

namespace {

// The macro has to be a string literal, since the compiler joins it with the path after it.
QString filePath(const char* name) {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/authoring/files/") + QLatin1String(name);
}

// Cells that do not pack a hundredfold, as a zip bomb would.
QString varied(int i) {
    // The product is taken in 64 bits because i goes up to 100000 and would overflow 32. The
    // remainder is below 1000003, so a cell has at most four characters: 0 gives "0", 1 gives
    // "963b".
    return QString::number(quint64(i) * 2654435761u % 1000003u, 36);
}

// A worksheet part holding `rows`, each cell an inline string.
QByteArray sheetOf(const QList<QStringList>& rows, const QByteArray& after = {}) {
    // Rows and cells are written without references, so their order alone places them. `after` is
    // put in as raw XML behind the sheet data, where merged ranges belong.
    QByteArray out = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                     "main\"><sheetData>";
    for (const QStringList& row : rows) {
        out += "<row>";
        // Cell text is escaped so that a < or & in it cannot break the XML.
        for (const QString& cell : row)
            out += "<c t=\"inlineStr\"><is><t>" + cell.toHtmlEscaped().toUtf8() + "</t></is></c>";
        out += "</row>";
    }
    return out + "</sheetData>" + after + "</worksheet>";
}

const QStringList kHeader = {"题目", "选项A", "选项B", "选项C", "选项D", "答案"};

// The full sentences are compared, so a change to the wording of describeSkipped shows up in the
// tests that use this.
QStringList texts(const std::vector<SkippedLine>& skipped, const ParsedSource& parsed) {
    QStringList out;
    for (const SkippedLine& s : skipped)
        out << describeSkipped(s, parsed);
    return out;
}

} // namespace

// The slots start with the formatting of single numbers, go on to saved workbooks read from disk,
// and end with packages built in memory by sheetOf and workbookOf to reach one limit or fault at a
// time.
class TestXlsxReader : public QObject {
    Q_OBJECT

private slots:
    // An empty format and "General" mean the same: the number in its shortest usual form.
    void numbersAsShown_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");

        QTest::newRow("General integer") << 1024.0 << ""
                                         << "1024";
        QTest::newRow("General decimal") << 3.14 << "General"
                                         << "3.14";
        // In binary the sum is 0.30000000000000004; the digits past what a cell shows must be
        // rounded away.
        QTest::newRow("General sum with a binary tail") << 0.1 + 0.2 << ""
                                                        << "0.3";
        QTest::newRow("General third") << 1.0 / 3 << ""
                                       << "0.3333333333";
        QTest::newRow("General negative") << -5.0 << ""
                                          << "-5";
        QTest::newRow("General huge") << 1.5e15 << ""
                                      << "1.5E+15";
        QTest::newRow("two decimals") << 3.14159 << "0.00"
                                      << "3.14";
        QTest::newRow("two decimals padded") << 2.0 << "0.00"
                                             << "2.00";
        // "#" shows a digit only if there is one, so 2.5 does not become 2.50, whereas "0" pads,
        // as in the row above.
        QTest::newRow("optional decimals") << 2.5 << "0.##"
                                           << "2.5";
        QTest::newRow("thousands") << 1234567.0 << "#,##0"
                                   << "1,234,567";
        QTest::newRow("leading zeros") << 7.0 << "000"
                                       << "007";
        QTest::newRow("percent") << 0.5 << "0%"
                                 << "50%";
        QTest::newRow("percent with decimals") << 0.125 << "0.0%"
                                               << "12.5%";
        QTest::newRow("scientific") << 12345.0 << "0.00E+00"
                                    << "1.23E+04";
        QTest::newRow("literal text") << 2.0 << "0\"分\""
                                      << "2分";
        // The colour is dropped, and the backslashes make the blank and the "m" literal; a bare m
        // would be a month or minutes.
        QTest::newRow("colour and escaped text") << 3.0 << "[Red]0\\ \\m"
                                                 << "3 m";
        // The second section is for negative numbers and brings its own marking, so the minus sign
        // is not shown as well.
        QTest::newRow("negative section") << -4.0 << "0;(0)"
                                          << "(4)";
        QTest::newRow("text format") << 42.0 << "@"
                                     << "42";
        // Dates are stored as a count of days, and 45292 is 1 January 2024.
        QTest::newRow("date") << 45292.0 << "yyyy/m/d"
                              << "2024/1/1";
        QTest::newRow("Chinese date") << 45292.0 << "yyyy\"年\"m\"月\"d\"日\""
                                      << "2024年1月1日";
        // The fraction is the part of a day: a half is 12:00, and 5/1440 more makes 12:05.
        QTest::newRow("time") << 0.5 + 1.0 / 24 / 60 * 5 << "h:mm"
                              << "12:05";
        // 2.5 minutes are 2 minutes 30 seconds. Next to seconds, mm means minutes, not months.
        QTest::newRow("minutes and seconds") << 1.0 / 24 / 60 * 2.5 << "mm:ss"
                                             << "02:30";
    }

    void numbersAsShown() {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(shownNumber(value, format), shown);
    }

    // The same sheet as its CSV files (tst_sheets), saved by openpyxl and by LibreOffice.
    void savedWorkbooks_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("openpyxl (inline strings)") << filePath("sheet.xlsx");
        QTest::newRow("LibreOffice Calc (shared strings)") << filePath("sheet-libreoffice.xlsx");
    }

    void savedWorkbooks() {
        QFETCH(QString, path);
        // No format is given, so the reader has to be found from the file itself.
        const ReadSource read = readSourceFile(path, std::nullopt);
        QVERIFY(read.formatRecognised);
        QCOMPARE(int(*read.format), int(SourceFormat::Xlsx));
        QVERIFY(read.parsed.problems.empty());
        // Places count rows of the sheet, header included: the questions are in rows 2 and 4, and
        // row 3 is the true-or-false question skipped below.
        QCOMPARE(int(read.parsed.places), int(PlaceKind::Row));
        const std::vector<SourceQuestion>& questions = read.parsed.questions;
        QCOMPARE(int(questions.size()), 2);
        QCOMPARE(questions[0].line, 2);
        // The stem is one cell with line breaks in it; the program after the first line has to
        // keep its indentation and become a code block.
        QCOMPARE(readableStem(questions[0]),
                 QStringLiteral("下面程序输出什么？\nint main() {\n    cout << 1 + 2;\n}"));
        QCOMPARE(questions[0].stem.back().kind, StemBlock::Kind::Code);
        QCOMPARE(questions[0].options, QStringList({"1", "2", "3", "12"}));
        QCOMPARE(questions[1].line, 4);
        QCOMPARE(questions[1].options, QStringList({"8", "10", "12", "“14”"}));
        QCOMPARE(texts(read.parsed.skipped, read.parsed),
                 QStringList({"跳过表格第 3 行的题：题型是“判断题”，不是单选题，没有收入题库（第 1 "
                              "道判断题）：1 是质数。"}));
    }

    // Several sheets: each with a header row read in the order of the tabs, its rows
    // its own; a sheet without one and a hidden one told; merged 题型 cells, formulas,
    // formats and TRUE/FALSE as Excel shows them.
    void workbookOfSeveralSheets() {
        const ReadSource read = readSourceFile(filePath("workbook-libreoffice.xlsx"), std::nullopt);
        QVERIFY(read.parsed.problems.empty());
        const ParsedSource& parsed = read.parsed;
        // Only sheets that gave questions are listed. SourceQuestion::sheet is an index into this
        // list, so the sheets without a header row or hidden have no number.
        QCOMPARE(parsed.sheets, QStringList({"单选题", "第二部分"}));
        QList<int> rows, sheets;
        QStringList options;
        for (const SourceQuestion& q : parsed.questions) {
            rows << q.line;
            sheets << q.sheet;
            options << q.options.join(QLatin1Char('|'));
        }
        // Rows start again on each sheet, so row 2 comes after row 8; a row means something only
        // together with its sheet.
        QCOMPARE(rows, QList<int>({3, 4, 5, 8, 2}));
        QCOMPARE(sheets, QList<int>({0, 0, 0, 0, 1}));
        // Options are the text a cell shows, not the value stored in it: 50% and 1,234,567 keep
        // their formats.
        QCOMPARE(options, QStringList({"3|3.5|4|7", "0.3|50%|1,234,567|3.14", "TRUE|FALSE|1|0",
                                       "8|10|12|14", "1000|1024|512|2048"}));
        // The arguments are the row and then the sheet's index from 0, so 2 and 1 name row 2 of
        // the second sheet.
        QCOMPARE(placeText(parsed, 2, 1), QStringLiteral("工作表“第二部分”第 2 行"));
        const QStringList skipped = texts(parsed.skipped, parsed);
        QCOMPARE(skipped.size(), 2);
        // Only the start is compared, which leaves the row's own text out of the check. The size
        // was checked first, so both entries exist.
        QVERIFY2(
            skipped[0].startsWith(QStringLiteral("跳过工作表“单选题”第 1 行（不属于任何题目）")),
            qPrintable(skipped[0]));
        QVERIFY2(
            skipped[1].startsWith(QStringLiteral("跳过工作表“单选题”第 6 行的题：题型是“多选”")),
            qPrintable(skipped[1]));
        // Questions are numbered through the whole workbook, 1 to 4 on the first sheet and 5 on
        // the second, and the warnings tell which sheet each range is on.
        const QString warnings = read.warnings.join(QLatin1Char('\n'));
        for (const char* told : {"第 1–4 题在工作表“单选题”上", "第 5 题在工作表“第二部分”上",
                                 "工作表“说明”里没有表头行", "工作表“草稿”是隐藏的"})
            QVERIFY2(warnings.contains(QString::fromUtf8(told)), qPrintable(warnings));
    }

    // Written by another program: prefixed elements, runs, a phonetic guide, escaped
    // carriage returns, cells without references, its own number format, parts
    // under other names.
    void workbookWrittenPartByPart() {
        const ReadSource read = readSourceFile(filePath("workbook-parts.xlsx"), std::nullopt);
        QVERIFY(read.parsed.problems.empty());
        const std::vector<SourceQuestion>& questions = read.parsed.questions;
        QCOMPARE(int(questions.size()), 2);
        // Lines are parted by a plain \n only: the escaped carriage returns must leave nothing
        // behind in the stem.
        QCOMPARE(readableStem(questions[0]),
                 QStringLiteral("执行下面的程序段，输出是（  ）。\nint s = 0;\n"
                                "for (int i = 1; i <= 4; i++) s += i;\ncout << s;"));
        // The second option is a number shown through the file's own format, the last a boolean in
        // Excel's spelling.
        QCOMPARE(questions[0].options, QStringList({"6", "10.0分", "15", "FALSE"}));
        QCOMPARE(questions[0].answer, QStringLiteral("C"));
        QCOMPARE(questions[1].line, 4);
        // The stem is the cell's base text alone, without the reading that a phonetic guide adds.
        QCOMPARE(readableStem(questions[1]), QStringLiteral("重庆"));
    }

    void drawnLikeAnyOtherSheet() {
        const RenderedSource rendered =
            renderSourceFile(filePath("workbook-libreoffice.xlsx"), std::nullopt);
        QVERIFY(rendered.problems.empty());
        QCOMPARE(int(rendered.questions.size()), 5);
        QImage picture;
        QVERIFY(picture.loadFromData(rendered.questions[1].png, "PNG"));
        // The size is compared to the pixel, so a change in how questions are laid out also fails
        // here.
        QCOMPARE(picture.size(), QSize(754, 320));
    }

    void hostile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");

        // The control: an intact workbook from the same helpers must be read, which shows that the
        // refusals below come from what each row changes.
        const QByteArray good = workbookOf(sheetOf({kHeader, {"1+1=", "1", "2", "3", "4", "B"}}));
        QTest::newRow("well") << good << QString();
        // A zip file keeps its directory at the end, so the first half has entries but no list of
        // them.
        QTest::newRow("truncated")
            << good.left(good.size() / 2) << QStringLiteral("表格已损坏或不完整");
        QTest::newRow("no workbook part")
            << testpackages::zipOf({{"xl/styles.xml", "<s/>"}})
            << QStringLiteral("表格里缺少 xl/workbook.xml，不是完整的 Excel 表格");
        QTest::newRow("no header row")
            << workbookOf(sheetOf({{"姓名", "成绩"}, {"张三", "90"}})) << QStringLiteral("表头行");
        // The loop counts from 0 to 100000 inclusive, so 100001 rows follow the header, just past
        // the limit.
        QList<QStringList> many = {kHeader};
        for (int i = 0; i <= 100000; ++i)
            many << QStringList{varied(i)};
        QTest::newRow("100 001 rows")
            << workbookOf(sheetOf(many)) << QStringLiteral("超过 100000 行字");
        // Each range covers 1048576 rows, so 40 of them claim about 42 million cells in a few
        // bytes of XML.
        QByteArray merges = "<mergeCells>";
        for (int i = 0; i < 40; ++i)
            merges += "<mergeCell ref=\"A1:A1048576\"/>";
        merges += "</mergeCells>";
        // 50000 rows stay within the row limit, so it is the merged ranges that are refused. There
        // is no header row either, but the merges have to be told first.
        QList<QStringList> tall;
        for (int i = 0; i < 50000; ++i)
            tall << QStringList{varied(i)};
        QTest::newRow("merged ranges laid over each other")
            << workbookOf(sheetOf(tall, merges)) << QStringLiteral("合并的单元格多得异常");
        // The entity is small and never used; declaring it is enough for a refusal.
        QTest::newRow("entities in a sheet")
            << workbookOf("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"a\">]><worksheet/>")
            << QStringLiteral("声明了文档类型或实体");
        // 300 levels against a limit of 256. The sheet itself is fine, so the limit must hold for
        // the shared strings as well.
        QTest::newRow("shared strings nested 300 deep")
            << workbookOf(sheetOf({kHeader}), QByteArray("<sst>") +
                                                  QByteArray("<si>").repeated(300) +
                                                  QByteArray("</si>").repeated(300) + "</sst>")
            << QStringLiteral("嵌套超过 256 层");
        // The element is never closed. The message has to name the part at fault, as the sheet and
        // the strings are sound.
        QTest::newRow("styles not XML") << workbookOf(sheetOf({kHeader}), {}, "<styleSheet>")
                                        << QStringLiteral("xl/styles.xml");
    }

    void hostile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        QVERIFY(!bytes.isEmpty());
        const ReadSource read = readSource(bytes, std::nullopt, QDir::tempPath(), QString());
        // Even a damaged or incomplete package is still taken for .xlsx, so the user hears about
        // the workbook and not about an unknown format.
        QCOMPARE(int(*read.format), int(SourceFormat::Xlsx));
        if (told.isEmpty()) {
            QVERIFY(read.parsed.problems.empty());
            QCOMPARE(int(read.parsed.questions.size()), 1);
            return;
        }
        // A refusal is complete: no questions from the part already read, and a single problem.
        QVERIFY(read.parsed.questions.empty());
        QCOMPARE(int(read.parsed.problems.size()), 1);
        QVERIFY2(read.parsed.problems.front().text.contains(told),
                 qPrintable(read.parsed.problems.front().text));
    }

    // A shared string's index past the strings, and a reference past the columns
    // read, leave those cells empty and nothing else.
    void cellsOutOfReach() {
        // A2 asks for string 99 and B2 for string -1, while there are only 0 to 3. XFD is the last
        // column Excel has, and it stands before C2, so giving up at it would lose the answer.
        const QByteArray sheet =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
            "t=\"s\"><v>1</v></c>"
            "<c r=\"C1\" t=\"s\"><v>2</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>99</v></c>"
            "<c r=\"B2\" t=\"s\"><v>-1</v></c><c r=\"XFD2\" t=\"s\"><v>3</v></c>"
            "<c r=\"C2\" t=\"s\"><v>3</v></c></row></sheetData></worksheet>";
        const QByteArray strings = "<sst><si><t>题目</t></si><si><t>选项A</t></si>"
                                   "<si><t>答案</t></si><si><t>A</t></si></sst>";
        const ReadSource read =
            readSource(workbookOf(sheet, strings), std::nullopt, QDir::tempPath(), QString());
        // The row still counts as a question though its stem is empty: its answer, string 3, was
        // read.
        QCOMPARE(int(read.parsed.questions.size()), 1);
        QVERIFY(stemIsEmpty(read.parsed.questions[0]));
        QCOMPARE(read.parsed.questions[0].answer, QStringLiteral("A"));
    }
};

QTEST_MAIN(TestXlsxReader)
#include "tst_xlsx_reader.moc"
