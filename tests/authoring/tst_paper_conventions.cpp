// Papers as Chinese teachers write them: the answer in the stem's brackets,
// keys laid out as tables and split by the paper's parts, whole first-round
// papers with programs several questions share and true-or-false questions,
// numbers run into their text, options close together, code as Word leaves it.

#include "authoring/code_punctuation.h"
#include "authoring/source_reading.h"
#include "authoring/source_render.h"

#include "support_described.h"

#include <QFile>
#include <QtTest>

using namespace authoring;
using support::described;
using support::describedAll;
using support::problemsOf;

namespace {

// Read as the tool reads a file: the reader, the code straightened, the checks.
ParsedSource readPaste(const QString& text) {
    // Keeps only the parsed questions and problems. Warnings are dropped here, so the test of
    // warnings calls readSource itself.
    return readSource(text.toUtf8(), std::nullopt).parsed;
}

// Four options on one line with a line break at the end, so a question built with it takes two
// lines. The line numbers in the expected problems count on that.
const QString kOptions = QStringLiteral("A．1　B．2　C．3　D．4\n");

QString paperExample() {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/first-round.txt");
}

} // namespace

class TestPaperConventions : public QObject {
    Q_OBJECT

private slots:
    // What the tool reads, and the problems it finds ("question:line:text").
    void conventions_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("problems");

        QTest::newRow("letters in brackets, every width and blank")
            << QStringLiteral("1．甲（ B ）。\n") + kOptions + "2．乙(  C  )\n" + kOptions +
                   "3．丙（B）\n" + kOptions + "4．丁（　A　）\n" + kOptions + "5．戊（Ｄ）\n" +
                   kOptions
            << QStringList{"甲（   ）。 | 1 | 2 | 3 | 4 | B", "乙(     ) | 1 | 2 | 3 | 4 | C",
                           "丙（ ） | 1 | 2 | 3 | 4 | B", "丁（     ） | 1 | 2 | 3 | 4 | A",
                           "戊（  ） | 1 | 2 | 3 | 4 | D"}
            << QStringList{};
        // In the first question the letter is not in the last brackets, and in the second there
        // are two letters. Both stems keep their brackets as written, and the answer lines decide
        // without any conflict being reported.
        QTest::newRow("only a lone letter in the last brackets is an answer")
            << QStringLiteral("1．（A）组的值（  ）\n") + kOptions + "答案：C\n2．选（AB）\n" +
                   kOptions + "答案：D\n"
            << QStringList{"（A）组的值（  ） | 1 | 2 | 3 | 4 | C", "选（AB） | 1 | 2 | 3 | 4 | D"}
            << QStringList{};
        QTest::newRow("brackets and a key that agree")
            << QStringLiteral("1．甲（ B ）\n") + kOptions + "2．乙（  ）\n" + kOptions +
                   "参考答案\n1-2 BC\n"
            << QStringList{"甲（   ） | 1 | 2 | 3 | 4 | B", "乙（  ） | 1 | 2 | 3 | 4 | C"}
            << QStringList{};
        QTest::newRow("brackets and a key that disagree")
            << QStringLiteral("1．甲（ B ）\n") + kOptions + "参考答案\n1．C\n"
            << QStringList{"甲（   ） | 1 | 2 | 3 | 4 | C"}
            << QStringList{"1:1:题目括号里写的答案是 B，答案行或答案表（第 4 行）给的是 C，"
                           "两处不一致。"};
        // The second pair of rows goes on with number 3, so a table too wide for one pair can be
        // continued below.
        QTest::newRow("key table, tabs, two row pairs")
            << QStringLiteral("1．一\n") + kOptions + "2．二\n" + kOptions + "3．三\n" + kOptions +
                   "参考答案\n题号\t1\t2\n答案\tC\tB\n题号\t3\n答案\tD\n"
            << QStringList{"一 | 1 | 2 | 3 | 4 | C", "二 | 1 | 2 | 3 | 4 | B",
                           "三 | 1 | 2 | 3 | 4 | D"}
            << QStringList{};
        QTest::newRow("key table, blanks, spaced words, no heading")
            << QStringLiteral("1．一\n") + kOptions + "2．二\n" + kOptions +
                   "题 号　 1   2\n答 案　 A   D\n"
            << QStringList{"一 | 1 | 2 | 3 | 4 | A", "二 | 1 | 2 | 3 | 4 | D"} << QStringList{};
        // Both parts have a question 1 and the key lists the parts in reverse, so only the heading
        // tells which answer belongs where. Matching by number or by order alone would swap B and
        // D.
        QTest::newRow("key table under section headings, parts counting from 1")
            << QStringLiteral("一、基础\n1．一\n") + kOptions + "二、提高\n1．二\n" + kOptions +
                   "参考答案\n二、提高\n题号 1\n答案 D\n一、基础\n题号 1\n答案 B\n"
            << QStringList{"一 | 1 | 2 | 3 | 4 | B", "二 | 1 | 2 | 3 | 4 | D"} << QStringList{};
        QTest::newRow("key table with an answer short, told what was seen")
            << QStringLiteral("1．一\n") + kOptions + "2．二\n" + kOptions +
                   "参考答案\n题号\t1\t2\n答案\tC\n"
            << QStringList{"一 | 1 | 2 | 3 | 4 | ", "二 | 1 | 2 | 3 | 4 | "}
            << QStringList{"0:7:答案表第 6 行有 2 个题号（1 2），这一行却有 1 个答案（C）；"
                           "请让每个题号下面正好有一个答案。",
                           "0:0:文件里的 2 道题都没有答案。请给出答案：在每道题的选项后面写一行"
                           "“答案：B”，或在所有题目后面写答案表（“参考答案”一行，下面"
                           "“1-5 CADBB”或“1．C　2．A”），或把答案字母写在题目的括号里，"
                           "如“（ B ）”。"};
        QTest::newRow("a row of numbers without its row of answers")
            << QStringLiteral("1．一\n") + kOptions + "参考答案\n题号 1\n1．B\n"
            << QStringList{"一 | 1 | 2 | 3 | 4 | B"}
            << QStringList{"0:4:答案表的这一行是题号（1），下面却没有一行“答案”。"};
        // When no question has an answer, one problem stands for the whole file instead of one for
        // each question.
        QTest::newRow("no answer anywhere: one sentence")
            << QStringLiteral("1．一\n") + kOptions + "2．二\n" + kOptions + "3．三\n" + kOptions
            << QStringList{"一 | 1 | 2 | 3 | 4 | ", "二 | 1 | 2 | 3 | 4 | ",
                           "三 | 1 | 2 | 3 | 4 | "}
            << QStringList{"0:0:文件里的 3 道题都没有答案。请给出答案：在每道题的选项后面写一行"
                           "“答案：B”，或在所有题目后面写答案表（“参考答案”一行，下面"
                           "“1-5 CADBB”或“1．C　2．A”），或把答案字母写在题目的括号里，"
                           "如“（ B ）”。"};
        // 对 becomes A, while F and 错 become B. The program is written once but appears in the stem
        // of each question of its group, and the questions get 正确 and 错误 as options without
        // listing them.
        QTest::newRow("true-or-false answers as 对 错 T F on answer lines")
            << QStringLiteral("1．零\n") + kOptions +
                   "答案：C\n二、阅读程序\n（1）\nx = 1;\n判断题\n2．甲（  ）\n答案：对\n"
                   "3．乙（  ）\n答案：F\n4．丙（  ）\n答案：错\n"
            << QStringList{"零 | 1 | 2 | 3 | 4 | C", "|1 x = 1;/甲（  ） | 正确 | 错误 | A",
                           "|1 x = 1;/乙（  ） | 正确 | 错误 | B",
                           "|1 x = 1;/丙（  ） | 正确 | 错误 | B"}
            << QStringList{};
        // Answers come from two places: question 2 from the √ in its brackets, question 3 from the
        // × in the key. The scoring lines, one under the heading and one after question 3, must
        // not end up in a stem.
        QTest::newRow("a part of true-or-false questions, its scoring line skipped")
            << QStringLiteral("一、选择题\n1．零\n") + kOptions +
                   "二、判断题\n（每题 1 分，共 2 分）\n2．甲（ √ ）\n3．乙\n（2 分）\n"
                   "参考答案\n1．A　3．×\n"
            << QStringList{"零 | 1 | 2 | 3 | 4 | A", "甲（   ） | 正确 | 错误 | A",
                           "乙 | 正确 | 错误 | B"}
            << QStringList{};
        // The key's entry belongs to part two, which this paper lacks. It must not fall back to
        // question 1 of part one, so that question stays without an answer and is reported too.
        QTest::newRow("a part's key for a question the part does not have")
            << QStringLiteral("一、基础\n1．一\n") + kOptions + "参考答案\n二、\n1．A\n"
            << QStringList{"一 | 1 | 2 | 3 | 4 | "}
            << QStringList{"0:6:答案表“二、”下有第 1 题的答案，试卷的第二部分却没有这道题。",
                           "1:2:缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"};
        // "6.8" after question 5 is number 6 followed by "8 位二进制", and "9.5" after question 8 is
        // number 9 followed by "5 名同学". Only the running count tells these from decimals.
        QTest::newRow("numbers run into the text continue the count")
            << QStringLiteral("5．五\n") + kOptions + "答案：A\n6.8 位二进制\n" + kOptions +
                   "答案：B\n7．七\n" + kOptions + "答案：C\n8．八\n" + kOptions +
                   "答案：D\n9.5 名同学\n" + kOptions + "答案：A\n"
            << QStringList{"五 | 1 | 2 | 3 | 4 | A", "8 位二进制 | 1 | 2 | 3 | 4 | B",
                           "七 | 1 | 2 | 3 | 4 | C", "八 | 1 | 2 | 3 | 4 | D",
                           "5 名同学 | 1 | 2 | 3 | 4 | A"}
            << QStringList{};
        // After question 1 the next number would be 2, so "3.5" is a decimal. In the second
        // question 3 would be next, but the line comes before question 2 has its options and stays
        // in its stem too.
        QTest::newRow("a number run into the text out of the count stays text")
            << QStringLiteral("1．长度\n3.5 米是多少厘米？\n") + kOptions + "答案：A\n" +
                   "2．面积\n3.5 的平方是\n" + kOptions + "答案：B\n"
            << QStringList{"长度/3.5 米是多少厘米？ | 1 | 2 | 3 | 4 | A",
                           "面积/3.5 的平方是 | 1 | 2 | 3 | 4 | B"}
            << QStringList{};
        QTest::newRow("options: single blanks, colons, small letters, a full-width blank")
            << QStringLiteral("1．一\nA.x B.y C.z D.w\n答案：A\n"
                              "2．二\nA：甲\nB：乙\nC: 丙\nD: 丁\n答案：B\n"
                              "3．三\na) 1  b) 2  c) 3  d) 4\n答案：C\n"
                              "4．四\nA.1　B.2　C.3　D.4\n答案：D\n")
            << QStringList{"一 | x | y | z | w | A", "二 | 甲 | 乙 | 丙 | 丁 | B",
                           "三 | 1 | 2 | 3 | 4 | C", "四 | 1 | 2 | 3 | 4 | D"}
            << QStringList{};
        // Single blanks part the options only when all four stand on the line. Here D is on the
        // next line, so "x B.y C.z" stays whole as option A, and D then arrives where B is due.
        QTest::newRow("single blanks part no options when one of the four is not there")
            << QStringLiteral("1．一\nA.x B.y C.z\nD.w\n答案：A\n")
            << QStringList{"一 | x B.y C.z | w | A"}
            << QStringList{"1:3:这里应是选项 B，却是选项 D。",
                           "1:1:有 2 个选项，应有 A 到 D 四个。"};
        // The curly quotes in the question's sentence stay, while those in the code become
        // straight. Inside the string literal the full-width comma is kept because it is part of
        // what the program prints.
        QTest::newRow("code straightened, text left as written")
            << QStringLiteral("1．输出“Hello”的是（  ）\nchar c = ‘A’；\n"
                              "cout << “你好，世界”， c；\nx = f（1，2）；\n") +
                   kOptions + "答案：A\n"
            << QStringList{"输出“Hello”的是（  ）/|char c = 'A';/|cout << \"你好，世界\", c;/|x = "
                           "f(1,2); | "
                           "1 | 2 | 3 | 4 | A"}
            << QStringList{};
        // The heading 判断题 makes the questions after it true-or-false until 单选题 switches back to
        // listed options. Question 2 has × in both its brackets and the key, which agree, so no
        // problem arises.
        QTest::newRow("true-or-false by marks in the key and in the brackets")
            << QStringLiteral("二、阅读程序\n（1）\nint main() {\n    return 0;\n}\n判断题\n"
                              "1．程序没有输出。（  ）\n2．程序有错。（ × ）\n单选题\n"
                              "3．返回值是（  ）\n") +
                   kOptions + "参考答案\n1. √　2. ×　3. A\n"
            << QStringList{"|1 int main() {/|2     return 0;/|3 }/程序没有输出。（  ） | 正确 | "
                           "错误 | A",
                           "|1 int main() {/|2     return 0;/|3 }/程序有错。（   ） | 正确 | 错误 "
                           "| "
                           "B",
                           "|1 int main() {/|2     return 0;/|3 }/返回值是（  ） | 1 | 2 | 3 | 4 | "
                           "A"}
            << QStringList{};
    }

    void conventions() {
        QFETCH(QString, source);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, problems);
        const ParsedSource parsed = readPaste(source);
        QCOMPARE(describedAll(parsed), questions);
        QCOMPARE(problemsOf(parsed), problems);
    }

    void straightCode_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("straight");
        QTest::newRow("curly quotes") << QStringLiteral("char c = ‘A’; cout << “Hi”;")
                                      << QStringLiteral("char c = 'A'; cout << \"Hi\";");
        QTest::newRow("full-width punctuation outside literals")
            << QStringLiteral("f（a，b）；x［1］ = ｛0｝；")
            << QStringLiteral("f(a,b);x[1] = {0};");
        // The escaped quote is straightened but does not end the literal, which runs on to the
        // closing ”. The comma inside therefore stays full-width, and only the semicolon after the
        // literal changes.
        QTest::newRow("a literal keeps its comma, an escaped quote stays inside")
            << QStringLiteral("s = “你好，\\“世界”；") << QStringLiteral("s = \"你好，\\\"世界\";");
    }

    void straightCode() {
        QFETCH(QString, line);
        QFETCH(QString, straight);
        QCOMPARE(straightCodeLine(line), straight);
    }

    // Warnings of reading: each question whose code changed, each figure not given.
    void readingWarnings() {
        const QString source = QStringLiteral("1．如下图所示，有几条边？\n") + kOptions +
                               "答案：A\n2．输出？\ncout << “a”;\n" + kOptions + "答案：B\n";
        const ReadSource read = readSource(source.toUtf8(), std::nullopt);
        QCOMPARE(read.warnings,
                 QStringList({"注意：第 2 题（第 4 行）：代码里的中文引号、括号、逗号或分号"
                              "（Word 的自动更正或输入法打出的）改成了英文的。",
                              "注意：第 1 题（第 1 行）说“如下图所示”，文件里却没有给它图片"
                              "（在题目下面写一行“图片：图.png”）；学生看不到图。"}));
    }

    void wholePaperReads() {
        QFile file(paperExample());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ReadSource read = readSource(file.readAll(), std::nullopt);
        QCOMPARE(problemsOf(read.parsed), QStringList());
        QCOMPARE(int(read.parsed.questions.size()), 17);
        QString answers;
        for (const SourceQuestion& q : read.parsed.questions)
            answers += q.answer;
        // One letter for each of the 17 questions, in order, so a lost, added or shifted answer
        // shows at its place. For true-or-false questions A means 正确 and B means 错误.
        QCOMPARE(answers, QStringLiteral("BCDBBCCBAABBBACBC"));
        const SourceQuestion& judged = read.parsed.questions.at(8); // 9．输入 6 时，输出 9。
        QVERIFY(judged.judgment);
        QCOMPARE(judged.options, QStringList({"正确", "错误"}));
        // The shared program is the first block of this stem. Its line numbers are padded to equal
        // width, hence the blank before the 1.
        QCOMPARE(judged.stem.front().lines.front(), QStringLiteral(" 1 #include <iostream>"));
        const SourceQuestion& fill = read.parsed.questions.at(15); // 16．①处应填
        QVERIFY(fill.sharedProgram);
        // In this question the program is the second block, not the first. The mark ① must survive
        // in its line, because the question asks what belongs there.
        QVERIFY(fill.stem.at(1).lines.contains(QStringLiteral(" 8         if (①) best = x;")));
        QCOMPARE(fill.stem.back().lines, QStringList({"①处应填（  ）"}));
        QStringList skipped;
        for (const SkippedLine& s : read.parsed.skipped)
            skipped << s.text;
        // Headings that only name the kind of question are listed as skipped, so a reader is told
        // about them and they do not vanish silently.
        QVERIFY(skipped.contains(QStringLiteral("判断题")));
        QVERIFY(skipped.contains(QStringLiteral("单选题")));
    }

    // Every question drawn; the long program laid in two columns.
    void wholePaperDraws() {
        const RenderedSource rendered = renderSourceFile(paperExample(), std::nullopt);
        QVERIFY(rendered.ok());
        QCOMPARE(int(rendered.questions.size()), 17);
    }

    // A question whose program does not fit even in two columns is left out, and told.
    void programTooLongLeavesItsQuestionOut() {
        QString program;
        for (int i = 0; i < 60; ++i)
            program += QStringLiteral("    x = x + %1;\n").arg(i);
        const QString source = QStringLiteral("1．一\n") + kOptions + "答案：A\n" +
                               "二、阅读程序\n（1）\nint main() {\n" + program + "}\n" +
                               "2．输出？\n" + kOptions + "答案：B\n";
        const RenderedSource rendered = renderSource(source.toUtf8(), QString(), std::nullopt);
        // Leaving out one question is not a failure: the result stays ok and question 1 is still
        // drawn.
        QVERIFY(rendered.ok());
        QCOMPARE(int(rendered.questions.size()), 1);
        // Looks for the warning among all of them by its wording and wants it exactly once. If
        // that fails, the whole list is printed.
        QVERIFY2(
            rendered.warnings.filter(QStringLiteral("第 2 题（第 68 行）没有做成图片，不放进题库"))
                    .size() == 1,
            qPrintable(rendered.warnings.join(QLatin1Char('\n'))));
    }
};

// Drawing text needs fonts and so a GUI application object, which QTEST_MAIN creates and the
// guiless variant does not.
QTEST_MAIN(TestPaperConventions)
#include "tst_paper_conventions.moc"
