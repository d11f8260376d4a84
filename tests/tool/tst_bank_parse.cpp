// chengxiu-bank parse: what the tool understood of a question source, as a
// listing and as JSON, without drawing; the Moodle example read and drawn.

#include "support_tool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString moodleExample() {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/moodle.txt");
}

// Output that isn't a JSON array is logged with its first 200 bytes, and the caller gets an empty
// array, since QJsonDocument::array() is empty for a null document or an object. The size checks
// in the tests then fail, with the logged text explaining why.
QJsonArray jsonArray(const QByteArray& out) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        qWarning() << "not a JSON array:" << error.errorString() << out.left(200);
    return doc.array();
}

// A question object as "number|line|stem|A|B|C|D|answer".
QString questionText(const QJsonValue& value) {
    // Absent or wrongly typed keys read as 0 or an empty string, so a malformed object shows up as
    // a text difference in the caller's comparison.
    const QJsonObject q = value.toObject();
    QStringList parts{QString::number(q.value(QStringLiteral("number")).toInt()),
                      QString::number(q.value(QStringLiteral("line")).toInt()),
                      q.value(QStringLiteral("stem")).toString()};
    // As many option fields are added as the question has, so one with three options gives a
    // shorter text, as in "2|8|坏题|1|2|3|B".
    for (const QJsonValue& option : q.value(QStringLiteral("options")).toArray())
        parts << option.toString();
    parts << q.value(QStringLiteral("answer")).toString();
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Runs the parse command on the Moodle example, on fixture files and on small sources written into
// a temporary folder, then compares exit code, stdout and stderr. JSON results are flattened by
// questionText, so one string covers a whole question. The exit codes told apart are 0 for a
// source that was read, 1 for problems in the questions and 2 for a wrong command line. QTest
// calls init and cleanup around every test function and data row, so nothing written to temp_
// carries over.
class TestBankParse : public QObject {
    Q_OBJECT

    QTemporaryDir* temp_ = nullptr;
    // Lives as long as the test object, unlike temp_, because XDG_RUNTIME_DIR is set once and
    // points here through all the tests.
    QTemporaryDir runtime_;

    // Works only between init and cleanup; the returned path is gone once cleanup deletes temp_.
    QString writeSource(const QByteArray& bytes) {
        const QString p = temp_->filePath(QStringLiteral("questions.txt"));
        writeFile(p, bytes);
        return p;
    }

private slots:
    // Messages compared whole: no word from Qt about a missing runtime folder when run as root.
    void initTestCase() {
        // Qt on Unix expects the runtime folder to be accessible to its owner alone and warns on
        // stderr otherwise, which would break the tests that compare errText() whole.
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }

    // The folder's leaflet and template carry a UTF-8 byte order mark, so that
    // Notepad on Windows 7 and 8.1 does not have to guess; the template reads.
    void folderTextsAreMarkedUtf8() {
        for (const char* name : {"使用说明.txt", "题目模板.txt"}) {
            QFile file(QStringLiteral(CHENGXIU_SOURCE_DIR "/windows/") + QString::fromUtf8(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A file shorter than three bytes gives a shorter array here and fails too.
            QVERIFY2(file.read(3) == "\xef\xbb\xbf", name);
        }
        const ToolRun run =
            runTool({QStringLiteral("parse"), QStringLiteral(CHENGXIU_SOURCE_DIR "/windows/") +
                                                  QStringLiteral("题目模板.txt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.outText().contains(QStringLiteral("共 3 道题")), qPrintable(run.outText()));
    }

    void init() { temp_ = new QTemporaryDir; }
    void cleanup() {
        delete temp_;
        temp_ = nullptr;
    }

    // The index counts from 0 while the number inside the text counts from 1, so index 8 goes with
    // "9|77|...". Question 3 (index 2) has no row; only the total of nine covers it.
    void moodleExampleAsJson_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("question");
        QTest::newRow("subscript, breaks and blanks")
            << 0 << "1|7|log₂1024 的值是（   ）。|2|10|512|1024|B";
        QTest::newRow("superscript") << 1 << "2|15|2¹⁰ 等于多少？|20|100|1024|210|C";
        // The values are 1024, 1000, 2187 and 625, so the third option, C, is the largest.
        QTest::newRow("superscripts in options") << 3 << "4|31|下面哪个数最大？|2¹⁰|10³|3⁷|5⁴|C";
        QTest::newRow("entities, a break, inline code")
            << 4
            << "5|39|已知 a < b，且 b && c 为真。\n在 C++ 中，表达式 !(a < b) 的值是（  ）。"
               "|false（0）|true（1）|编译错误|不确定|A";
        // The indentation of the code must survive, four and eight spaces here. The loop adds 3 +
        // 6 + 9 = 18, the second option, hence B.
        QTest::newRow("pre and code")
            << 5
            << "6|47|执行下面的程序段，输出的结果是（  ）。\nint s = 0;\n"
               "for (int i = 1; i <= 10; i++) {\n    if (i % 3 == 0)\n        s += i;\n}\n"
               "cout << s;|12|18|30|55|B";
        // Integer division gives 7 / 2 = 3, then 3 * 2 = 6, so the answer is A.
        QTest::newRow("a line of code alone")
            << 6 << "7|61|下面这行语句执行后，x 的值是多少？\nint x = 7 / 2 * 2;|6|7|8|3.5|A";
        // Binary 1011 is 11, and 11 + 11 = 22 is 16 in hexadecimal, option B.
        QTest::newRow("two questions without a blank line: the first")
            << 7 << "8|70|(1011)₂ + (11)₁₀ 的结果用十六进制表示是？|(14)₁₆|(16)₁₆|(22)₁₆|(1A)₁₆|B";
        QTest::newRow("two questions without a blank line: the second")
            << 8
            << "9|77|冒泡排序对 n 个数排序，最坏情况下比较的次数是 O(n²) 还是 O(n log₂n)？"
               "|O(n²)|O(n log₂n)|O(n)|O(2ⁿ)|A";
    }

    void moodleExampleAsJson() {
        QFETCH(int, index);
        QFETCH(QString, question);
        const ToolRun run =
            runTool({QStringLiteral("parse"), moodleExample(), QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray array = jsonArray(run.out);
        // Checked before at(index), which would otherwise yield an undefined value and the
        // unhelpful text "0|0||".
        QCOMPARE(array.size(), 9);
        QCOMPARE(questionText(array.at(index)), question);
        // A skipped line is reported but is no failure: the exit code stays 0. With --json the
        // notice goes to stderr, which leaves stdout parseable; the plain listing prints it on
        // stdout instead.
        QCOMPARE(run.errText(), QStringLiteral("跳过第 3 行：$CATEGORY: $course$/top/初级组\n"));
    }

    void listingForATeacher() {
        const ToolRun run = runTool({QStringLiteral("parse"), moodleExample()});
        QCOMPARE(run.exitCode, 0);
        const QString out = run.outText();
        QVERIFY2(out.startsWith(QStringLiteral("题目文件格式：GIFT（按内容识别）。\n"
                                               "（跳过）第 3 行：$CATEGORY: $course$/top/初级组\n"
                                               "第 1 题（第 7 行）\n"
                                               "  题干：log₂1024 的值是（   ）。\n"
                                               "  A. 2\n  B. 10\n  C. 512\n  D. 1024\n"
                                               "  答案：B\n\n")),
                 qPrintable(out.left(400)));
        // Further stem lines are indented by eight spaces to stand under the first: two spaces
        // plus three full-width characters of two columns each.
        QVERIFY(
            out.contains(QStringLiteral("第 5 题（第 39 行）\n"
                                        "  题干：已知 a < b，且 b && c 为真。\n"
                                        "        在 C++ 中，表达式 !(a < b) 的值是（  ）。\n")));
        QVERIFY(out.endsWith(QStringLiteral("共 9 道题，跳过 1 行。\n")));
        QCOMPARE(run.errText(), QString());
    }

    // Each form as parse reads it: the stem's lines, code among them, joined with "\n".
    void eachForm_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("question");
        // The question's line is that of its "### C" heading, 2, as the comment above it still
        // counts as a line. The ~~~ fences vanish from the stem, but the two spaces before "x =
        // 1;" stay.
        QTest::newRow("ours")
            << QByteArray(
                   "# 注释\n### C\n看程序：\n~~~\n  x = 1;\n~~~\n输出？\nA. 1\nB. 2\nC. 3\nD. 4\n")
            << "1|2|看程序：\n  x = 1;\n输出？|1|2|3|4|C";
        QTest::newRow("Aiken") << QByteArray("\n题一\n第二行\nA. 1\nB. 2\nC. 3\nD. 4\n答案：D\n")
                               << "1|2|题一\n第二行|1|2|3|4|D";
        // The title between the double colons is left out of the stem, and the answer is B because
        // "=" marks the second choice.
        QTest::newRow("GIFT") << QByteArray("::t:: 一加一？{~1 =2 ~3 ~4}\n")
                              << "1|1|一加一？|1|2|3|4|B";
    }

    void eachForm() {
        QFETCH(QByteArray, source);
        QFETCH(QString, question);
        const ToolRun run =
            runTool({QStringLiteral("parse"), writeSource(source), QStringLiteral("--json")});
        QCOMPARE(run.errText(), QString());
        QCOMPARE(run.exitCode, 0);
        const QJsonArray array = jsonArray(run.out);
        QCOMPARE(array.size(), 1);
        QCOMPARE(questionText(array.at(0)), question);
    }

    // Each question says what its place counts and names its picture, in JSON and in the listing.
    void placesAndPictures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("pictures"); // of each question; empty: none
        QTest::addColumn<QString>("listed");       // a line of the plain listing
        // The list also fixes the number of questions, two here and four in the export, as one
        // entry is collected for each array element.
        QTest::newRow("a sheet") << "sheet-gbk.csv"
                                 << "row" << QStringList{"", ""} << "第 2 题（表格第 4 行）";
        QTest::newRow("a Moodle XML export") << "moodle-export.xml"
                                             << "line" << QStringList{"tree.png", "", "", ""}
                                             << "  图片：tree.png（题目文件里带的）";
    }

    void placesAndPictures() {
        QFETCH(QString, file);
        QFETCH(QString, place);
        QFETCH(QStringList, pictures);
        QFETCH(QString, listed);
        const QString path = QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/authoring/files/") + file;
        const ToolRun json = runTool({QStringLiteral("parse"), path, QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        const QJsonArray array = jsonArray(json.out);
        QStringList found;
        for (const QJsonValue& value : array) {
            QCOMPARE(value.toObject().value(QStringLiteral("place")).toString(), place);
            found << value.toObject().value(QStringLiteral("picture")).toString();
        }
        QCOMPARE(found, pictures);
        const ToolRun plain = runTool({QStringLiteral("parse"), path});
        QCOMPARE(plain.exitCode, 0);
        // Splitting first makes this a match of a whole line, leading spaces included, where
        // contains() on the text would accept a fragment.
        QVERIFY2(plain.outText().split(QLatin1Char('\n')).contains(listed), plain.out.constData());
    }

    // What was understood is shown; the problems go to stderr with exit code 1.
    void problemsAfterWhatWasUnderstood() {
        const QString source =
            writeSource("### A\n好题\nA. 1\nB. 2\nC. 3\nD. 4\n\n### B\n坏题\nA. 1\nB. 2\nC. 3\n\n"
                        "### A\n好题\nA. 1\nB. 2\nC. 3\nD. 4\n");
        const ToolRun json = runTool({QStringLiteral("parse"), source, QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 1);
        // Faulty and repeated questions stay in the array despite exit code 1.
        QCOMPARE(jsonArray(json.out).size(), 3);
        QCOMPARE(questionText(jsonArray(json.out).at(1)), QStringLiteral("2|8|坏题|1|2|3|B"));
        QVERIFY2(
            json.errText().contains(QStringLiteral("第 3 题（第 14 行）与第 1 题（第 1 行）相同")),
            qPrintable(json.errText()));
        QVERIFY(json.errText().contains(QStringLiteral("第 2 题（第 8 行）：有 3 个选项")));

        const ToolRun plain = runTool({QStringLiteral("parse"), source});
        QCOMPARE(plain.exitCode, 1);
        QVERIFY(plain.outText().contains(QStringLiteral("第 2 题（第 8 行）\n  题干：坏题\n")));
        // Problems read the same in both modes, unlike the notice of a skipped line, which changes
        // stream.
        QCOMPARE(plain.errText(), json.errText());
    }

    // A picture named in the file is looked for as render looks for it.
    void missingPictureIsAProblem() {
        const QString source =
            writeSource("### A\n看图。\n图片：没有这张.png\nA. 1\nB. 2\nC. 3\nD. 4\n");
        const ToolRun run = runTool({QStringLiteral("parse"), source});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains(
                     QStringLiteral("第 1 题（第 3 行）：找不到图片文件 没有这张.png。")),
                 qPrintable(run.errText()));
    }

    // The help names every encoding the tool reads and the papers pasted from Word.
    void helpNamesWhatIsRead_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("parse") << QStringLiteral("parse");
        QTest::newRow("render") << QStringLiteral("render");
    }

    void helpNamesWhatIsRead() {
        QFETCH(QString, command);
        const ToolRun run = runTool({command, QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        for (const char* word : {"UTF-8", "UTF-16", "GBK/GB18030", "chengxiu", "aiken", "gift",
                                 "Word 或 WPS", "答案表", "判断题"})
            QVERIFY2(run.outText().contains(QString::fromUtf8(word)), word);
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no source") << QStringList{QStringLiteral("parse")};
        // The example is a Moodle file, but its format is called gift; "moodle" is not an accepted
        // name.
        QTest::newRow("unknown format")
            << QStringList{QStringLiteral("parse"), moodleExample(), QStringLiteral("--format"),
                           QStringLiteral("moodle")};
        QTest::newRow("two sources")
            << QStringList{QStringLiteral("parse"), moodleExample(), moodleExample()};
    }

    void usageErrors() {
        QFETCH(QStringList, arguments);
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.exitCode, 2);
        // Nothing may reach stdout on a usage error, not even for rows that name a readable
        // source.
        QCOMPARE(run.out, QByteArray());
    }

    void moodleExampleRenders() {
        const QString dir = temp_->filePath(QStringLiteral("out"));
        const ToolRun run = runTool({QStringLiteral("render"), moodleExample(), dir});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // Pictures are numbered from the question with four digits, so nine questions end at
        // 0009.png and a 0010.png would mean one too many.
        QVERIFY(QFile::exists(dir + QStringLiteral("/0009.png")));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/0010.png")));
    }
};

QTEST_GUILESS_MAIN(TestBankParse)
#include "tst_bank_parse.moc"
