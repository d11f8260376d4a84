// Papers as teachers paste them from Word or WPS into a text file: numbering,
// headings, full-width markers, options side by side, answers written in
// several ways and answer keys after the questions.

#include "authoring/aiken_parser.h"
#include "authoring/format_detection.h"
#include "authoring/source_render.h"
#include "authoring/source_text.h"

#include "support_described.h"

#include <QFile>
#include <QtTest>

using namespace authoring;
using support::described;
using support::problemsOf;

namespace {

// What one pasted text gives: the detector's answer and the Aiken parse, made from the same lines
// but independent of each other.
struct Read {
    std::optional<SourceFormat> format;
    ParsedSource parsed;
};

// The text goes through UTF-8 and decodeSource as a file's bytes would. It is parsed as Aiken
// whatever the detector says, so a test that cares about the format must check it, as paperAsRead
// does.
Read readPaste(const QString& text) {
    const QStringList lines = decodeSource(text.toUtf8()).lines;
    return {detectFormat(lines), parseAikenSource(lines)};
}

// Only the line numbers, counted from 1, so that a row can list them briefly.
QList<int> skippedLines(const ParsedSource& parsed) {
    QList<int> out;
    for (const SkippedLine& s : parsed.skipped)
        out << s.line;
    return out;
}

} // namespace

// Most cases are whole papers given to readPaste and compared as flat strings; the last two slots
// run the example file through rendering and through parsing.
class TestWordPaste : public QObject {
    Q_OBJECT

private slots:
    // A question is written as stem | options | answer. `skipped` holds the lines that belong to
    // no question; lines used as answers or as a key are not among them.
    void paperAsRead_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QList<int>>("skipped");

        // Skipped are the title (1), the section headings (2 and 16) and the explanation (9). A
        // Chinese numeral before 、 opens a section while an Arabic one numbers a question. The
        // answers "a" and full-width "Ｂ" come out as A and B.
        QTest::newRow("title, sections, numbering, full-width markers")
            << QStringLiteral("2024 年信息学竞赛模拟卷\n"
                              "一、单项选择题（共 3 题，每题 2 分）\n"
                              "1．计算机的 CPU 是指\n"
                              "Ａ．中央处理器\nＢ．内存\nＣ．硬盘\nＤ．显示器\n"
                              "【答案】A\n"
                              "【解析】CPU 是中央处理器。\n"
                              "2、下面哪个是输入设备？\n"
                              "A、键盘\nB、音箱\nC、打印机\nD、显示器\n"
                              "答案：a\n"
                              "二、第二部分\n"
                              "（3）二进制数 1010 等于十进制数\n"
                              "（A）8\n（B）10\n（C）12\n（D）14\n"
                              "正确答案：Ｂ\n")
            << QStringList{"计算机的 CPU 是指 | 中央处理器 | 内存 | 硬盘 | 显示器 | A",
                           "下面哪个是输入设备？ | 键盘 | 音箱 | 打印机 | 显示器 | A",
                           "二进制数 1010 等于十进制数 | 8 | 10 | 12 | 14 | B"}
            << QList<int>{1, 2, 9, 16};
        // Only the first number is the question's: "2. 1.5 + 1.5 =" keeps 1.5 in its stem. A
        // single blank does not part options, but a full-width blank, several blanks or a tab
        // does.
        QTest::newRow("options side by side: full-width blanks, two blanks, tabs")
            << QStringLiteral("1．2 的 4 次方是\n"
                              "A．8　B．16　C．32　D．64\n"
                              "答案：B\n"
                              "2. 1.5 + 1.5 =\n"
                              "A. 2    B. 3\n"
                              "C. 4\tD. 5\n"
                              "答案 ： b\n")
            << QStringList{"2 的 4 次方是 | 8 | 16 | 32 | 64 | B",
                           "1.5 + 1.5 = | 2 | 3 | 4 | 5 | B"}
            << QList<int>{};
        QTest::newRow("answer written every way")
            << QStringLiteral("1.题一\nA.1\nB.2\nC.3\nD.4\n参考答案：D\n"
                              "2.题二\nA.1\nB.2\nC.3\nD.4\n【 答 案 】c。\n"
                              "3.题三\nA.1\nB.2\nC.3\nD.4\nANSWER: C\n"
                              "4.题四\nA.1\nB.2\nC.3\nD.4\n正确 答案 ： ａ\n")
            << QStringList{"题一 | 1 | 2 | 3 | 4 | D", "题二 | 1 | 2 | 3 | 4 | C",
                           "题三 | 1 | 2 | 3 | 4 | C", "题四 | 1 | 2 | 3 | 4 | A"}
            << QList<int>{};
        // Letters are dealt out in order over the range: "1-2 CA" gives C to question 1 and A to
        // question 2. A range may cover a single question, as 3～3 does.
        QTest::newRow("answer key: ranges")
            << QStringLiteral("1．一\nA．1\nB．2\nC．3\nD．4\n"
                              "2．二\nA．1\nB．2\nC．3\nD．4\n"
                              "3．三\nA．1\nB．2\nC．3\nD．4\n"
                              "\n参考答案\n1-2 CA\n3～3 d\n")
            << QStringList{"一 | 1 | 2 | 3 | 4 | C", "二 | 1 | 2 | 3 | 4 | A",
                           "三 | 1 | 2 | 3 | 4 | D"}
            << QList<int>{};
        QTest::newRow("answer key: pairs several to a line, after a heading of its own")
            << QStringLiteral("1、一\nA、1\nB、2\nC、3\nD、4\n"
                              "2、二\nA、1\nB、2\nC、3\nD、4\n"
                              "3、三\nA、1\nB、2\nC、3\nD、4\n"
                              "【参考答案】\n一、选择题\n1．C　2.b；\n3、A\n")
            << QStringList{"一 | 1 | 2 | 3 | 4 | C", "二 | 1 | 2 | 3 | 4 | B",
                           "三 | 1 | 2 | 3 | 4 | A"}
            << QList<int>{17};
        // Both questions have their four options by then, and a number with nothing but a letter
        // after it is read as a key entry, not as a third question.
        QTest::newRow("answer key without a heading")
            << QStringLiteral("1．一\nA．1\nB．2\nC．3\nD．4\n"
                              "2．二\nA．1\nB．2\nC．3\nD．4\n"
                              "1．B　2．D\n")
            << QStringList{"一 | 1 | 2 | 3 | 4 | B", "二 | 1 | 2 | 3 | 4 | D"} << QList<int>{};
        QTest::newRow("answer key on the heading's line")
            << QStringLiteral("1．一\nA．1\nB．2\nC．3\nD．4\n答案：1-1 B\n")
            << QStringList{"一 | 1 | 2 | 3 | 4 | B"} << QList<int>{};
        // Both questions are number 1, so the number alone cannot place an answer: the key's first
        // 1 goes to the first section and its second 1 to the second.
        QTest::newRow("sections counting from 1 again, key in the same order")
            << QStringLiteral("一、基础\n1．一\nA．1\nB．2\nC．3\nD．4\n"
                              "二、提高\n1．二\nA．1\nB．2\nC．3\nD．4\n"
                              "参考答案\n一、\n1．A\n二、\n1．D\n")
            << QStringList{"一 | 1 | 2 | 3 | 4 | A", "二 | 1 | 2 | 3 | 4 | D"}
            << QList<int>{1, 7, 14, 16};
        // In the expected string "/" parts the stem's lines and "|" marks a line of code. A
        // full-width blank becomes two spaces and a tab four, so the loop is indented by 4 and its
        // body by 8.
        QTest::newRow("code between stem and options stays in the stem")
            << QStringLiteral("1．下面程序输出什么？\n"
                              "#include <iostream>\n"
                              "int main() {\n"
                              "　　for (int i = 1; i <= 3; i++)\n"
                              "\t\tstd::cout << i;\n"
                              "    return 0;\n"
                              "}\n"
                              "A．123\nB．12\nC．321\nD．1\n答案：A\n")
            << QStringList{"下面程序输出什么？/|#include <iostream>/|int main() {/"
                           "|    for (int i = 1; i <= 3; i++)/|        std::cout << i;/"
                           "|    return 0;/|} | 123 | 12 | 321 | 1 | A"}
            << QList<int>{};
        // "(2) 乙" even has the number that would come next, but question 1 has had no options yet,
        // so the numbered lines stay in its stem. They are joined without "|" because they are
        // text, not code.
        QTest::newRow("numbered lines inside a stem that are not the next question")
            << QStringLiteral("1．下列说法：\n(1) 甲\n(2) 乙\n3. 丙\n正确的是\n"
                              "A．(1)\nB．(2)\nC．都对\nD．都不对\n答案：C\n")
            << QStringList{"下列说法：/(1) 甲/(2) 乙/3. 丙/正确的是 | (1) | (2) | 都对 | 都不对 | "
                           "C"}
            << QList<int>{};
    }

    void paperAsRead() {
        QFETCH(QString, source);
        QFETCH(QStringList, questions);
        QFETCH(QList<int>, skipped);
        const Read read = readPaste(source);
        // The format must be known to be there before the next line dereferences it.
        QVERIFY(read.format.has_value());
        QCOMPARE(int(*read.format), int(SourceFormat::Aiken));
        // Problems are compared before the questions, so a paper that was misread fails with the
        // parser's own message first.
        QCOMPARE(problemsOf(read.parsed), QStringList());
        QStringList found;
        for (const SourceQuestion& q : read.parsed.questions)
            found << described(q);
        QCOMPARE(found, questions);
        QCOMPARE(skippedLines(read.parsed), skipped);
    }

    void codeKeepsItsIndentation() {
        const Read read = readPaste(QStringLiteral("1．输出？\nint main() {\n"
                                                   "　　cout << 1;\n\treturn 0;\n}\n"
                                                   "A．1\nB．2\nC．3\nD．4\n答案：A\n"));
        QCOMPARE(int(read.parsed.questions.size()), 1);
        const std::vector<StemBlock>& stem = read.parsed.questions.front().stem;
        // The question line and the program are two blocks; the count is checked before either is
        // indexed.
        QCOMPARE(int(stem.size()), 2);
        QCOMPARE(stem[0].kind, StemBlock::Kind::Text);
        QCOMPARE(stem[1].kind, StemBlock::Kind::Code);
        // Two full-width blanks and one tab both end as four spaces, so lines that were indented
        // in different ways line up.
        QCOMPARE(stem[1].lines,
                 QStringList({"int main() {", "    cout << 1;", "    return 0;", "}"}));
    }

    // Each problem as "question:line:text".
    void keyProblems_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("problems");

        const QString two = QStringLiteral("1．一\nA．1\nB．2\nC．3\nD．4\n"
                                           "2．二\nA．1\nB．2\nC．3\nD．4\n");
        // A missing answer is reported at the question's first line, 6, not at the key that left
        // it out.
        QTest::newRow("a question the key does not reach")
            << two + "参考答案\n1．A\n"
            << QStringList{"2:6:缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"};
        // The entry for question 3 belongs to nothing, so it is reported as question 0 at the
        // key's line. A and B still reach questions 1 and 2, which is why no missing answer is
        // listed.
        QTest::newRow("a key entry for no question")
            << two + "参考答案\n1-3 ABC\n"
            << QStringList{"0:12:答案表里有第 3 题的答案，却没有这道题。"};
        QTest::newRow("a range with too few letters")
            << two + "参考答案\n1．A\n1-2 ABC\n"
            << QStringList{
                   "0:13:看不懂答案表的这一行：“1-2 ABC”（应像 \"1-5 CADBB\"、\"1．C　2．A\"，"
                   "或表格的一行“题号　1　2 …”和下面一行“答案　C　B …”）。",
                   "2:6:缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"};
        QTest::newRow("key against the answer at the question")
            << QStringLiteral("1．一\nA．1\nB．2\nC．3\nD．4\n答案：B\n参考答案\n1．C\n")
            << QStringList{"1:8:答案表说答案是 C，题目后面（第 6 行）写的是 B。"};
        // The parser accepts E without a problem though the question has only options A to D;
        // judging the letter is left to a later check.
        QTest::newRow("an answer outside the letters is kept for the check")
            << QStringLiteral("1．一\nA．1\nB．2\nC．3\nD．4\n答案：E\n") << QStringList{};
    }

    void keyProblems() {
        QFETCH(QString, source);
        QFETCH(QStringList, problems);
        QCOMPARE(problemsOf(readPaste(source).parsed), problems);
    }

    // "一、这是题干" has the look of a section heading, but in a file without numbered questions it must
    // be kept as the second stem.
    void plainAikenKeepsItsRules() {
        // Without numbering nothing is skipped: every line belongs to a question.
        const Read read = readPaste(QStringLiteral("第一题？\nA. 1\nB. 2\nC. 3\nD. 4\n答案：d\n"
                                                   "一、这是题干\nA. 1\nB. 2\nC. 3\nD. 4\n"
                                                   "ANSWER: a\n"));
        QStringList found;
        for (const SourceQuestion& q : read.parsed.questions)
            found << described(q);
        QCOMPARE(found,
                 QStringList({"第一题？ | 1 | 2 | 3 | 4 | D", "一、这是题干 | 1 | 2 | 3 | 4 | A"}));
        QVERIFY(read.parsed.skipped.empty());
    }

    // Drawn as the tool draws it: the skipped lines are listed among the warnings.
    void exampleRendersListingSkippedLines() {
        const RenderedSource rendered =
            renderSourceFile(QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/word-paste.txt"), {});
        QVERIFY(rendered.ok());
        QCOMPARE(int(rendered.questions.size()), 21);
        QVERIFY(rendered.warnings.contains(
            QStringLiteral("跳过第 3 行（不属于任何题目）：一、单项选择题（共 15 题，每题 2 分，"
                           "共计 30 分；每题有且仅有一个正确选项）")));
        QString answers;
        for (const RenderedQuestion& q : rendered.questions)
            answers += q.answer;
        // One letter for each of the 21 questions in order, so an answer that slips to a neighbour
        // shows up. Editing the example file means updating this string and the count above.
        QCOMPARE(answers, QStringLiteral("ABCDABCBBBCBCBCBCBBCC"));
    }

    void exampleIsRecognisedAndComplete() {
        QFile file(QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/word-paste.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = decodeSource(file.readAll()).lines;
        const std::optional<SourceFormat> format = detectFormat(lines);
        QVERIFY(format.has_value());
        QCOMPARE(int(*format), int(SourceFormat::Aiken));
        const ParsedSource parsed = parseAikenSource(lines);
        QCOMPARE(problemsOf(parsed), QStringList());
        QVERIFY(parsed.questions.size() >= 8);
        QVERIFY(!parsed.skipped.empty());
        for (const SourceQuestion& q : parsed.questions) {
            QCOMPARE(int(q.options.size()), 4);
            // The length is checked too because strings compare letter by letter: "AB" also lies
            // between "A" and "D".
            QVERIFY2(q.answer.size() == 1 && q.answer >= "A" && q.answer <= "D",
                     qPrintable(described(q)));
        }
    }
};

QTEST_MAIN(TestWordPaste)
#include "tst_word_paste.moc"
