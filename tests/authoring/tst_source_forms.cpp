// How each source form is read: what a teacher writes against the stem,
// code, options and answer the question gets.

#include "authoring/aiken_parser.h"
#include "authoring/chengxiu_parser.h"
#include "authoring/format_detection.h"
#include "authoring/gift_parser.h"
#include "authoring/source_text.h"

#include <QFile>
#include <QtTest>

using namespace authoring;

namespace {

// "gift" and "aiken" choose their parsers; another word, even a misspelt one, is read as chengxiu.
// The bytes pass through decodeSource first, so a row is decoded the way the example files are in
// formRecognised.
ParsedSource parseAs(const QString& format, const QByteArray& bytes) {
    const QStringList lines = decodeSource(bytes).lines;
    if (format == QLatin1String("gift"))
        return parseGiftSource(lines);
    if (format == QLatin1String("aiken"))
        return parseAikenSource(lines);
    return parseChengxiuSource(lines);
}

// The stem as one text: text blocks as written, code lines marked "|".
QString stemText(const SourceQuestion& q) {
    // The lines of the blocks go into one flat list, so "/" stands for a line break and for a
    // change of block alike. Only "|" tells code from text; two text blocks in a row would look
    // like one.
    QStringList out;
    for (const StemBlock& block : q.stem) {
        for (const QString& line : block.lines)
            out << (block.kind == StemBlock::Kind::Code ? QStringLiteral("|") + line : line);
    }
    return out.join(QLatin1Char('/'));
}

} // namespace

class TestSourceForms : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs questionAsRead once per row added here. The column names and types must match
    // its QFETCH lines, and the values of a row must follow the column order.
    void questionAsRead_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("answer");

        const QStringList oneToFour = {"1", "2", "3", "4"};
        QTest::newRow("GIFT title, comment, category")
            << "gift" << QByteArray("// 注释\n$CATEGORY: 初级组\n::标题:: 题干？{~1 =2 ~3 ~4}\n")
            << "题干？" << oneToFour << "B";
        // After C++ unescaping, the source holds single backslashes such as \{ and \=. An escaped
        // brace must not open the answer block and an escaped = or ~ must not start an option, so
        // "~y\=1" is the one wrong option "y=1".
        QTest::newRow("GIFT escapes")
            << "gift" << QByteArray("a\\{b\\}\\=\\~\\#\\:c {=\\{x\\} ~y\\=1 ~\\#2 ~\\~3}\n")
            << "a{b}=~#:c" << QStringList{"{x}", "y=1", "#2", "~3"} << "A";
        // The weight %0%, the # remarks and the #### remark must all leave the option texts, so
        // "~%0%1#不对" becomes just "1".
        QTest::newRow("GIFT feedback and weights")
            << "gift" << QByteArray("题？{~%0%1#不对 ~2#也不对 ~3 =4#对了 ####总的反馈}\n")
            << "题？" << oneToFour << "D";
        // No option has "=" here; the weight of 100 alone makes the second one the answer, B. The
        // negative weight is cut from the text as well.
        QTest::newRow("GIFT 100 percent weight is the right option")
            << "gift" << QByteArray("题？{~1 ~%100%2 ~3 ~%-50%4}\n") << "题？" << oneToFour << "B";
        // A title on a line of its own leaves no empty stem line behind, while the break inside
        // the stem is kept.
        QTest::newRow("GIFT options over several lines")
            << "gift" << QByteArray("::t::\n题\n干？{\n~1\n~2\n~3\n=4\n}\n") << "题/干？"
            << oneToFour << "D";
        // Braces are escaped inside the fence too, since a bare { would begin the answers. The
        // fence lines vanish, the indentation of b(); stays.
        QTest::newRow("GIFT markdown code fence")
            << "gift"
            << QByteArray(
                   "[markdown]看程序：\n```\nif (a) \\{\n    b();\n\\}\n```\n{=1 ~2 ~3 ~4}\n")
            << "看程序：/|if (a) {/|    b();/|}" << oneToFour << "A";
        // Tags go and &lt; is decoded, but line breaks and leading blanks inside pre are kept as
        // code.
        QTest::newRow("GIFT html with pre")
            << "gift"
            << QByteArray(
                   "[html]<p>看<b>程序</b>：</p><pre>cout &lt;&lt; 1;\n  x++;</pre>{=1 ~2 ~3 ~4}\n")
            << "看程序：/|cout << 1;/|  x++;" << oneToFour << "A";
        QTest::newRow("GIFT plain stem keeps its marks")
            << "gift" << QByteArray("[plain]a <b> c{=1 ~2 ~3 ~4}\n") << "a <b> c" << oneToFour
            << "A";
        // With text after the closing brace, the place of the answers is filled with five
        // underscores, and the stem goes on behind them.
        QTest::newRow("GIFT missing word")
            << "gift" << QByteArray("一年有 {~10 =12 ~11 ~13} 个月。\n") << "一年有 _____ 个月。"
            << QStringList{"10", "12", "11", "13"} << "B";
        QTest::newRow("Aiken plain")
            << "aiken" << QByteArray("题？\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: C\n") << "题？"
            << oneToFour << "C";
        QTest::newRow("Aiken Chinese markers")
            << "aiken" << QByteArray("题？\nA．1\nB、2\n(C) 3\n（D）4\n答案：D\n") << "题？"
            << oneToFour << "D";
        QTest::newRow("Aiken brackets and half-width colon")
            << "aiken" << QByteArray("题？\nA) 1\nB) 2\nC) 3\nD) 4\n答案:A\n") << "题？"
            << oneToFour << "A";
        QTest::newRow("Aiken stem of two lines and code")
            << "aiken"
            << QByteArray("看\n程序：\n```\n  x = 1;\n```\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: B\n")
            << "看/程序：/|  x = 1;" << oneToFour << "B";
        QTest::newRow("ours with comment and code")
            << "chengxiu"
            << QByteArray(
                   "# 注释\n### B\n题\n~~~\nint a;\n    a = 1;\n~~~\nA. 1\nB. 2\nC. 3\nD. 4\n")
            << "题/|int a;/|    a = 1;" << oneToFour << "B";
        // A tab moves to the next multiple of four columns instead of adding four blanks. Two
        // blanks and a tab before c(); therefore give four blanks, not six.
        QTest::newRow("tabs in code become blanks")
            << "chengxiu"
            << QByteArray("### A\n题\n~~~\nif (a)\n\tb();\n  \tc();\n~~~\nA. 1\nB. 2\nC. 3\nD. 4\n")
            << "题/|if (a)/|    b();/|    c();" << oneToFour << "A";
    }

    void questionAsRead() {
        QFETCH(QString, format);
        QFETCH(QByteArray, source);
        QFETCH(QString, stem);
        QFETCH(QStringList, options);
        QFETCH(QString, answer);
        const ParsedSource parsed = parseAs(format, source);
        // The conditional keeps front() from being called on an empty list when there is no
        // problem to print.
        QVERIFY2(parsed.problems.empty(),
                 parsed.problems.empty() ? "" : qPrintable(parsed.problems.front().text));
        // QCOMPARE leaves the function when it fails, so front() below is reached only with
        // exactly one question.
        QCOMPARE(int(parsed.questions.size()), 1);
        const SourceQuestion& q = parsed.questions.front();
        QCOMPARE(stemText(q), stem);
        QCOMPARE(q.options, options);
        QCOMPARE(q.answer, answer);
    }

    // Each problem as "question:line:text", in the order found.
    void problemsFound_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("problems");
        // A question with problems is still counted, which is why these rows expect 1 or 2 and not
        // 0.
        QTest::addColumn<int>("questions");

        QTest::newRow("ours: code never closed")
            << "chengxiu" << QByteArray("### A\n题\n~~~\nint a;\n")
            << QStringList{"1:3:代码没有用 ~~~ 结束。"} << 1;
        QTest::newRow("ours: options out of turn")
            << "chengxiu" << QByteArray("### A\n题\nA. 1\nC. 3\n")
            << QStringList{"1:4:这里应是选项 B，却是选项 C。"} << 1;
        QTest::newRow("ours: text before the first question, after the options, code after them")
            << "chengxiu" << QByteArray("前言\n### B\n题\nA. 1\n多余\n~~~\nx\n~~~\n")
            << QStringList{"0:1:题目之外的文字（每道题以 \"### 答案\" 一行开始）。",
                           "1:5:选项之后的文字不属于任何选项（选项以 \"B. \" 开始）。",
                           "1:6:代码应写在选项之前。"}
            << 1;
        QTest::newRow("ours: two pictures")
            << "chengxiu" << QByteArray("### A\n题\n图片：a.png\n图片：b.png\n")
            << QStringList{"1:4:一道题只能有一张图片。"} << 1;
        QTest::newRow("Aiken: code never closed, then no answer")
            << "aiken" << QByteArray("题\n```\nint a;\n")
            << QStringList{"1:2:代码没有用 ``` 结束。",
                           "1:1:缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"}
            << 1;
        QTest::newRow("Aiken: answer before any question")
            << "aiken" << QByteArray("ANSWER: A\n题\nA. 1\nANSWER: A\n")
            << QStringList{"0:1:答案行之前没有题目。"} << 1;
        // Text after options opens a new question, so 题二 closes the first one without an answer.
        // Both questions are counted.
        QTest::newRow("Aiken: options end without an answer, next question starts")
            << "aiken" << QByteArray("题一\nA. 1\nB. 2\n题二\nA. 1\nANSWER: A\n")
            << QStringList{"1:1:缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"} << 2;
        QTest::newRow("Aiken: options out of turn")
            << "aiken" << QByteArray("题\nA. 1\nD. 4\nANSWER: A\n")
            << QStringList{"1:3:这里应是选项 B，却是选项 D。"} << 1;
    }

    void problemsFound() {
        QFETCH(QString, format);
        QFETCH(QByteArray, source);
        QFETCH(QStringList, problems);
        QFETCH(int, questions);
        const ParsedSource parsed = parseAs(format, source);
        QStringList found;
        // The text is filled in last, so a percent sign and digit inside it is not taken for a
        // placeholder.
        for (const SourceProblem& p : parsed.problems)
            found << QStringLiteral("%1:%2:%3").arg(p.question).arg(p.line).arg(p.text);
        QCOMPARE(found, problems);
        QCOMPARE(int(parsed.questions.size()), questions);
    }

    void picturePathOfOurForm() {
        const ParsedSource parsed =
            parseAs(QStringLiteral("chengxiu"),
                    "### A\n看图。\n图片：pics/tree.png\nA. 1\nB. 2\nC. 3\nD. 4\n");
        // The count has to be checked before front() is used. The path is expected as written, and
        // pictureLine counts from 1 with the "### A" line included.
        QCOMPARE(int(parsed.questions.size()), 1);
        QCOMPARE(parsed.questions.front().picture, QStringLiteral("pics/tree.png"));
        QCOMPARE(parsed.questions.front().pictureLine, 3);
    }

    void formRecognised_data() {
        QTest::addColumn<QString>("file");
        // The enum travels as int, so the column needs no metatype of its own.
        QTest::addColumn<int>("format");
        QTest::newRow("ours") << "examples/chengxiu.txt" << int(SourceFormat::Chengxiu);
        QTest::newRow("sample") << "sample/questions.txt" << int(SourceFormat::Chengxiu);
        QTest::newRow("Aiken") << "examples/aiken.txt" << int(SourceFormat::Aiken);
        QTest::newRow("GIFT") << "examples/gift.txt" << int(SourceFormat::Gift);
    }

    void formRecognised() {
        QFETCH(QString, file);
        QFETCH(int, format);
        QFile source(QStringLiteral(CHENGXIU_SOURCE_DIR "/") + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const std::optional<SourceFormat> found =
            detectFormat(decodeSource(source.readAll()).lines);
        QVERIFY(found.has_value());
        QCOMPARE(int(*found), format);
    }

    void formNotGuessed() {
        // A line that looks like option A is not enough to be taken for Aiken; without an answer
        // line the result stays empty.
        QVERIFY(!detectFormat({QStringLiteral("只是文字"), QStringLiteral("A. 没有答案行")}));
    }
};

QTEST_GUILESS_MAIN(TestSourceForms)
#include "tst_source_forms.moc"
