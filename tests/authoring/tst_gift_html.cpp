// What a Moodle export's HTML becomes: the lines, code, subscripts and
// superscripts a question gets, and how GIFT questions written one after the
// other without a blank line are read.

#include "authoring/gift_html.h"
#include "authoring/gift_parser.h"
#include "authoring/readable_text.h"
#include "authoring/source_reading.h"
#include "authoring/source_text.h"

#include <QtTest>

using namespace authoring;

namespace {

// The lines as one text: text lines with their scripts as Unicode, code lines marked "|".
QString linesText(const HtmlText& html) {
    // A code line is appended from its text alone, without its scripts. Scripts inside code must
    // therefore already be Unicode characters in the text, which the row "scripts in code as
    // characters" depends on.
    QStringList out;
    for (const HtmlLine& line : html.lines)
        out << (line.code ? QStringLiteral("|") + line.text
                          : readableText(line.text, line.scripts));
    return out.join(QLatin1Char('/'));
}

// Calls the GIFT parser directly on the decoded lines, without readSource. The problems compared
// below are therefore the parser's own, not warnings added by reading a whole file.
ParsedSource parseGift(const QByteArray& bytes) {
    return parseGiftSource(decodeSource(bytes).lines);
}

// Gives "question:line:text" for each problem, one per line. No problems gives an empty text,
// which callers compare with QString() so that a failure prints the messages themselves.
QString problemsText(const ParsedSource& parsed) {
    QStringList out;
    for (const SourceProblem& p : parsed.problems)
        out << QStringLiteral("%1:%2:%3").arg(p.question).arg(p.line).arg(p.text);
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without that ending runs once per row.
class TestGiftHtml : public QObject {
    Q_OBJECT

private slots:
    void htmlBecomesLines_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("lines");

        // The <br> just before </p> must not leave an empty second line.
        QTest::newRow("Moodle paragraph") << "<p dir=\"ltr\" style=\"text-align: left;\">1<br></p>"
                                          << "1";
        QTest::newRow("paragraphs and breaks")
            << "<p>一</p><p>二<br/>三</p><div>四</div><ul><li>五</li><li>六</li></ul>"
            << "一/二/三/四/五/六";
        // The run of blanks before <b> shrinks to one although a tag follows it, "c" and "d" stay
        // joined across </b>, and the blanks at both ends go.
        QTest::newRow("blanks collapse, source line breaks are blanks") << "  a \n\t  b  <b>c</b>d "
                                                                        << "a b cd";
        QTest::newRow("subscript") << "log<sub>2</sub>1024"
                                   << "log₂1024";
        QTest::newRow("superscript") << "2<sup>10</sup>"
                                     << "2¹⁰";
        // A script is written in Unicode only when its characters have such a form. "max" does,
        // but there is no subscript b and no superscript Q, so those become _(b) and ^(Q).
        QTest::newRow("letters with and without a Unicode form")
            << "x<sub>max</sub> S<sub>b</sub> e<sup>x+1</sup> 10<sup>Q</sup>"
            << "xₘₐₓ S_(b) eˣ⁺¹ 10^(Q)";
        QTest::newRow("script across a tag inside it") << "a<sup>2<b>0</b></sup>b"
                                                       << "a²⁰b";
        // Named, decimal and hexadecimal entities in one text. The "<" that comes from &lt; must
        // stay a character and not open a tag, so tags have to be told apart before entities are
        // decoded.
        QTest::newRow("entities") << "a &lt; b &amp;&amp; c &gt;&#61; d &times; 2 &#20013;&#x6587; "
                                     "&quot;x&quot; &#39;y&#39;"
                                  << "a < b && c >= d × 2 中文 \"x\" 'y'";
        // Three blanks come out, two from the entities and the plain one between them. Treating
        // &nbsp; as ordinary white space would shrink the gap to a single blank.
        QTest::newRow("non-breaking blanks stay") << "（&nbsp; &nbsp;）"
                                                  << "（   ）";
        QTest::newRow("unknown entity and a bare ampersand stay") << "&foo; R&D &#xZZ;"
                                                                  << "&foo; R&D &#xZZ;";
        // A "<" followed by a blank or a digit is text. Taking it for a tag would swallow the rest
        // of the sentence.
        QTest::newRow("a less-than sign that opens no tag") << "a < b, 3<4"
                                                            << "a < b, 3<4";
        // The line break right after <pre> and the one right before </pre> make no lines of their
        // own, while the empty line between the statements stays as an empty code line.
        QTest::newRow("pre keeps blanks and lines")
            << "<p>看程序：</p><pre>\nint a;\n  a &lt;&lt;= 1;\n\n  b();\n</pre><p>输出？</p>"
            << "看程序：/|int a;/|  a <<= 1;/|/|  b();/输出？";
        QTest::newRow("pre with code inside")
            << "<pre><code class=\"cpp\">if (a)\n    b();</code></pre>"
            << "|if (a)/|    b();";
        QTest::newRow("a line of nothing but code is code")
            << "<p>执行</p><p><code>x = 7 / 2;</code></p>"
            << "执行/|x = 7 / 2;";
        // The counterpart of the row above: with words around it in the same line, <code> does not
        // turn the line into code, so no "|" appears.
        QTest::newRow("code within a sentence stays text")
            << "<p>表达式 <code>a % b</code> 的值</p>"
            << "表达式 a % b 的值";
        // The <p> tags inside the script and the comment must not break the line either, so "a"
        // and "b" end up side by side.
        QTest::newRow("script, style and comments vanish")
            << "a<script>alert('<p>x</p>')</script><style>p{}</style><!-- <p>y</p> -->b"
            << "ab";
        QTest::newRow("scripts in code as characters")
            << "<pre>x = 2<sup>10</sup> + a<sub>i</sub>;</pre><p><code>y<sup>n+1</sup></code></p>"
            << "|x = 2¹⁰ + aᵢ;/|yⁿ⁺¹";
        QTest::newRow("unclosed pre runs to the end") << "<pre>x\n y"
                                                      << "|x/| y";
    }

    void htmlBecomesLines() {
        QFETCH(QString, html);
        QFETCH(QString, lines);
        QCOMPARE(linesText(htmlToText(html)), lines);
    }

    // Pictures are listed in order of appearance. The second tag has capital letters, single
    // quotes and a closing slash to show that none of these matters, and the alt text must not
    // leak into the lines.
    void picturesAreListed() {
        const HtmlText text = htmlToText(QStringLiteral(
            "<p>看图<img src=\"@@PLUGINFILE@@/tree.png\" alt=\"树\"></p><IMG SRC='b.gif'/>"));
        QCOMPARE(text.pictures,
                 QStringList({QStringLiteral("@@PLUGINFILE@@/tree.png"), QStringLiteral("b.gif")}));
        QCOMPARE(linesText(text), QStringLiteral("看图"));
    }

    // An option has room for one line only, so the two paragraphs are joined by a blank. The
    // superscript must still sit on the 2 after joining.
    void optionIsOneLine() {
        const HtmlLine line = htmlToOneLine(QStringLiteral("<p>O(n<sup>2</sup>)</p><p>次</p>"));
        QCOMPARE(readableText(line.text, line.scripts), QStringLiteral("O(n²) 次"));
    }

    // Questions as "stem|A|B|C|D|answer", each on its own line.
    void giftQuestionsRead_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("questions");

        // GIFT's own escapes go first and HTML is read afterwards: "&\#39;" becomes "&#39;" and
        // then an apostrophe. The [html] mark stands only before the stem, yet the options are
        // read as HTML too. The "=" is on the second option, hence the answer B.
        QTest::newRow("Moodle export with HTML options")
            << QByteArray("// question: 1  name: q\n"
                          "::q::[html]<p dir\\=\"ltr\" style\\=\"text-align\\: left;\">"
                          "log<sub>2</sub>1024 \\= ?<br></p>{\n"
                          "\t~<p dir\\=\"ltr\">2<sup>10</sup><br></p>\n\t=<p>10</p>\n"
                          "\t~<p>a &lt; b</p>\n\t~<p>&\\#39;x&\\#39;</p>\n}\n")
            << QStringList{"log₂1024 = ?|2¹⁰|10|a < b|'x'|B"};
        QTest::newRow("two questions without a blank line")
            << QByteArray("::a:: 一？{=1 ~2 ~3 ~4}\n::b:: 二？{~1 =2 ~3 ~4}\n")
            << QStringList{"一？|1|2|3|4|A", "二？|1|2|3|4|B"};
        // Without titles, the only sign of a new question is text that starts on a new line after
        // a closing brace. The comment line between two questions belongs to neither.
        QTest::newRow("untitled questions with a comment between")
            << QByteArray(
                   "一？{\n=1 ~2 ~3 ~4\n}\n// 第二题\n二？{~1 ~2 =3 ~4}\n三？{~1 ~2 ~3 =4}\n")
            << QStringList{"一？|1|2|3|4|A", "二？|1|2|3|4|C", "三？|1|2|3|4|D"};
        // Text after the closing brace on the same line is the rest of the stem, and the gap
        // becomes "_____". This is the case that splitting at every closing brace would break.
        QTest::newRow("missing word on the same line stays one question")
            << QByteArray("一年有 {~10 =12 ~11 ~13} 个月。\n")
            << QStringList{"一年有 _____ 个月。|10|12|11|13|B"};
        // Without the [html] mark, tags are ordinary characters and stay as written.
        QTest::newRow("plain stem keeps its tags") << QByteArray("2<sup>10</sup>？{=1 ~2 ~3 ~4}\n")
                                                   << QStringList{"2<sup>10</sup>？|1|2|3|4|A"};
    }

    void giftQuestionsRead() {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, questions);
        const ParsedSource parsed = parseGift(source);
        // Problems are compared first, because QCOMPARE leaves the function on a mismatch and the
        // messages tell more than a missing question would.
        QCOMPARE(problemsText(parsed), QString());
        QStringList found;
        for (const SourceQuestion& q : parsed.questions) {
            QStringList parts{readableStem(q)};
            for (int i = 0; i < q.options.size(); ++i)
                parts << readableOption(q, i);
            found << (parts << q.answer).join(QLatin1Char('|'));
        }
        QCOMPARE(found, questions);
    }

    void questionNumbersAndLinesAfterASplit() {
        const ParsedSource parsed =
            parseGift("$CATEGORY: a\n\n::a:: 一？{=1 ~2 ~3 ~4}\n// c\n::b:: 二？{=1 ~2 ~3 ~4}\n");
        QCOMPARE(int(parsed.questions.size()), 2);
        QCOMPARE(parsed.questions[1].number, 2);
        QCOMPARE(parsed.questions[1].line, 5);
        QCOMPARE(int(parsed.skipped.size()), 1);
        QCOMPARE(parsed.skipped.front().line, 1);
        QCOMPARE(parsed.skipped.front().text, QStringLiteral("$CATEGORY: a"));
    }

    void pictureOfMoodleIsAProblem_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("problem");
        QTest::newRow("two in the stem")
            << QByteArray("::a::[html]<p>看图</p>\n<p><img src\\=\"@@PLUGINFILE@@/tree.png\">"
                          "<img src\\=\"@@PLUGINFILE@@/b.png\"></p>{=1 ~2 ~3 ~4}\n")
            << "1:1:题目里有图片 tree.png，GIFT 文件不带图片；"
               "请把图片另存为文件，改用澄岫格式的 \"图片：文件名\" 一行。\n"
               "1:1:题目里有图片 b.png，GIFT 文件不带图片；"
               "请把图片另存为文件，改用澄岫格式的 \"图片：文件名\" 一行。";
        QTest::newRow("in an option")
            << QByteArray(
                   "::a::[html]哪个？\n{\n=<img src\\=\"@@PLUGINFILE@@/x.png\">\n~2 ~3 ~4}\n")
            << "1:2:题目里有图片 x.png，GIFT 文件不带图片；"
               "请把图片另存为文件，改用澄岫格式的 \"图片：文件名\" 一行。";
    }

    // A stem's exported picture is the file beside the GIFT file; without it only
    // that question is left out, with a warning that names it and the cure.
    void exportedPictureBesideTheFile_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("absent") << false;
    }

    void exportedPictureBesideTheFile() {
        QFETCH(bool, present);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is saved as "tree 1.png" while the question asks for "tree%201.png", so it is
        // found only if the name is percent-decoded first.
        if (present)
            QVERIFY(QFile::copy(QStringLiteral(CHENGXIU_SOURCE_DIR "/examples/pictures/tree.png"),
                                dir.filePath(QStringLiteral("tree 1.png"))));
        QFile source(dir.filePath(QStringLiteral("moodle.txt")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("::a::[html]<p>一？</p>{=1 ~2 ~3 ~4}\n\n"
                     "::b::[html]<p>看图</p>\n<img src\\=\"@@PLUGINFILE@@/tree%201.png\">"
                     "{=1 ~2 ~3 ~4}\n\n"
                     "::c::[html]<p>三？</p>{~1 =2 ~3 ~4}\n");
        // Closing writes out the buffered text. The reader opens the file by name, and without
        // this it could find it empty or cut short.
        source.close();
        const ReadSource read = readSourceFile(source.fileName(), std::nullopt);
        QVERIFY(read.parsed.problems.empty());
        QCOMPARE(int(read.parsed.questions.size()), present ? 3 : 2);
        // Numbers stay without gaps after a question is left out: the last question is number 3
        // with the picture and number 2 without it. Its answer B, unlike the A of the others,
        // shows that it really is the third one written.
        QCOMPARE(read.parsed.questions.back().number, int(read.parsed.questions.size()));
        QCOMPARE(read.parsed.questions.back().answer, QStringLiteral("B"));
        QCOMPARE(read.parsed.leftOutQuestions, present ? 0 : 1);
        if (present) {
            QCOMPARE(read.parsed.questions[1].picture, QStringLiteral("tree 1.png"));
            QCOMPARE(read.parsed.questions[1].pictureLine, 3);
            return;
        }
        // The warning counts in the order of the file, so it says question 2 for the one left out,
        // even though the question after it now has that number.
        QCOMPARE(read.warnings.size(), 1);
        for (const char* word : {"第 2 题“看图”", "tree 1.png", "旁边", "Moodle XML"})
            QVERIFY2(read.warnings.front().contains(QString::fromUtf8(word)),
                     qPrintable(read.warnings.front()));
    }

    void pictureOfMoodleIsAProblem() {
        QFETCH(QByteArray, source);
        QFETCH(QString, problem);
        QCOMPARE(problemsText(parseGift(source)), problem);
    }

    // Where each code line of a stem was written, for problems named at their line.
    void codeLinesKnowTheirSourceLine_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("markdown fence")
            << QByteArray("// c\n::a::[markdown]看：\n```\nx;\n  y;\n```\n{=1 ~2 ~3 ~4}\n")
            << QList<int>{4, 5};
        QTest::newRow("html pre")
            << QByteArray("\n::a::[html]<p>看：</p>\n<pre>\nx;\n  y;</pre>{=1 ~2 ~3 ~4}\n")
            << QList<int>{4, 5};
    }

    void codeLinesKnowTheirSourceLine() {
        QFETCH(QByteArray, source);
        QFETCH(QList<int>, lines);
        const ParsedSource parsed = parseGift(source);
        QCOMPARE(problemsText(parsed), QString());
        QCOMPARE(int(parsed.questions.size()), 1);
        const std::vector<StemBlock>& stem = parsed.questions.front().stem;
        // One text block and one code block are expected. The check also guards the access to
        // stem[1] below.
        QCOMPARE(int(stem.size()), 2);
        QCOMPARE(stem[1].kind, StemBlock::Kind::Code);
        QCOMPARE(QList<int>(stem[1].sourceLines.begin(), stem[1].sourceLines.end()), lines);
    }
};

// A QCoreApplication is enough here because nothing is drawn. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGiftHtml)
#include "tst_gift_html.moc"
