// The .docx reader: a teacher's page made with python-docx
// (docx/make_fixtures.py) read question by question, with its code, raised
// and lowered characters, picture, equations and answer key table; automatic
// numbering; and hostile packages, each refused in one line.

#include "authoring/docx_numbering.h"
#include "authoring/source_problems.h"
#include "authoring/source_reading.h"
#include "authoring/source_render.h"
#include "authoring/teacher_picture.h"

#include "tests/packages/word_document.h"
#include "tests/packages/zip_writer.h"

#include <QFile>
#include <QtTest>
#include <map>

using namespace authoring;

namespace {

// Hands back the whole file as bytes. A missing file ends the run through qFatal, since empty
// bytes would look like a refused package. The folder is joined by literal concatenation, so the
// macro must be a string literal.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/authoring/docx/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

using testpackages::ZipEntry;
using testpackages::ZipMethod;
using testpackages::zipOf;

// Pasted into start tags right after the element name and a space, so it has to be complete
// attribute text that binds the prefix w.
const char* const kWord = testpackages::kWordNamespace;

// A document.xml of `paragraphs` (plain text each).
QByteArray documentOf(const QStringList& paragraphs) {
    // Only the text of each paragraph is given; its other properties keep their defaults.
    std::vector<testpackages::WordParagraph> plain;
    for (const QString& p : paragraphs)
        plain.push_back({p});
    return testpackages::wordDocumentXml(plain);
}

// The small good paper behind the package tests: one question that reads without a problem. The
// checksum row looks for its words 一加一 in the packed bytes, so a change of the stem must be
// carried over there.
QByteArray simplePaper() {
    return documentOf({QStringLiteral("1．一加一等于几？"),
                       QStringLiteral("A．1　B．2　C．3　D．4"), QStringLiteral("答案：B")});
}

// The number is the position among the questions read, counted from 1, so question 5 is element 4.
// at() throws if there are fewer. The result refers into the reading, which must outlive it.
const SourceQuestion& question(const ReadSource& read, int number) {
    return read.parsed.questions.at(size_t(number - 1));
}

// Joins the lines of the text blocks and leaves code blocks out. That is why question 2 is
// expected with its one sentence of stem although a program follows it.
QString stemText(const SourceQuestion& q) {
    QStringList lines;
    for (const StemBlock& block : q.stem) {
        if (block.kind == StemBlock::Kind::Text)
            lines << block.lines;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The two fixture pages are read once, in initTestCase, and kept in pages_. Tests with a "page"
// column run once for each page and fetch their reading through page(); the others loop over
// pages_ or read bytes of their own. Both pages are held to the same expected values, so a
// difference in how the two were saved must not show in the result.
class TestDocxReader : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test. If a check fails here, Qt Test runs none of the test functions, so
    // they can count on both pages being in pages_ with five questions and no problems.
    void initTestCase() {
        for (const char* page : kPages) {
            // No format is named, so the reader has to recognise the document from its bytes.
            const ReadSource read = readSource(fixture(page), std::nullopt);
            QVERIFY(read.format == SourceFormat::Docx);
            QVERIFY(read.formatRecognised);
            // Printed before the check below, which would otherwise fail without telling what the
            // reader objected to.
            for (const SourceProblem& p : read.parsed.problems)
                qWarning("%s: %s", page, qPrintable(p.text));
            QVERIFY(read.parsed.problems.empty());
            QCOMPARE(int(read.parsed.questions.size()), 5);
            pages_[QString::fromLatin1(page)] = read;
        }
    }

    // Its places are paragraphs, and told as such: the title is paragraph 1.
    void placesAreParagraphs() {
        for (const auto& [page, read] : pages_) {
            QCOMPARE(int(read.parsed.places), int(PlaceKind::Paragraph));
            // front() on an empty list is undefined, so this check has to come first.
            QVERIFY(!read.parsed.skipped.empty());
            QCOMPARE(describeSkipped(read.parsed.skipped.front(), read.parsed),
                     QStringLiteral("跳过第 1 段（不属于任何题目）：七年级信息技术模拟卷"));
        }
    }

    // The number is the question's position, the place the paragraph it begins in. Stems and
    // options are compared as plain text, where raised characters stand in line: 2 to the power 10
    // reads 210, and the answer B, 220, is 2 to the power 20. Which characters are raised is
    // checked by scripts().
    void paperQuestions_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("answer");
        // Runs split mid-word and a tracked deletion; a soft line break; equations.
        for (const char* page : kPages) {
            // The page's name in front keeps the row names apart, as both pages get the same set
            // of rows.
            QTest::addRow("%s: split runs", page)
                << QString::fromLatin1(page) << 1 << 3
                << QStringLiteral("计算机中 1 KB 等于 210 字节，1 MB 等于多少字节？")
                << QStringLiteral("210|220|106|1024") << "B";
            QTest::addRow("%s: code", page)
                << QString::fromLatin1(page) << 2 << 5 << QStringLiteral("下面程序的输出是什么？")
                << QStringLiteral("4|6|10|24") << "C";
            QTest::addRow("%s: options in a table", page)
                << QString::fromLatin1(page) << 3 << 19
                << QStringLiteral("下图中长方形是什么颜色？\n（看图作答）")
                << QStringLiteral("红色|蓝色|绿色|黄色") << "A";
            // Equations are flattened into a line: a fraction becomes 1/4, a root √2, and a square
            // leaves its 2 behind the x.
            QTest::addRow("%s: equations", page) << QString::fromLatin1(page) << 4 << 23
                                                 << QStringLiteral("若 x2=1/4，且 x > 0，则 x 等于")
                                                 << QStringLiteral("1/2|2|√2|4") << "A";
            // The lower limit i=1 and the upper limit 10 follow the sign directly, then comes the
            // summand i, which gives ∑i=110i. The sum from 1 to 10 is 55, option B.
            QTest::addRow("%s: sum with limits", page)
                << QString::fromLatin1(page) << 5 << 28 << QStringLiteral("∑i=110i 的值是")
                << QStringLiteral("45|55|100|110") << "B";
        }
    }
    void paperQuestions() {
        const ReadSource& paper_ = page();
        QFETCH(int, number);
        QFETCH(int, place);
        const SourceQuestion& q = question(paper_, number);
        QCOMPARE(q.line, place);
        // QTEST compares with the column of that name in the current row, so these names must
        // match those in the data function.
        QTEST(stemText(q), "stem");
        QTEST(q.options.join(QLatin1Char('|')), "options");
        QTEST(q.answer, "answer");
    }

    void scripts_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("option");   // -1: the stem's first line
        QTest::addColumn<QString>("runs"); // kind start+length, in order
        for (const char* page : kPages) {
            // Counted from 0, the 2 of "210" is character 13 of the stem, so the raised 10 starts
            // at 14 and is 2 long.
            QTest::addRow("%s: raised in the stem", page)
                << QString::fromLatin1(page) << 1 << -1 << "^14+2";
            QTest::addRow("%s: raised in an option", page)
                << QString::fromLatin1(page) << 1 << 1 << "^1+2";
            QTest::addRow("%s: equation x²", page)
                << QString::fromLatin1(page) << 4 << -1 << "^3+1";
            // No runs are expected: this option is the plain number 2, unlike the raised 2 in the
            // same question's stem.
            QTest::addRow("%s: an option's plain 2 stays plain", page)
                << QString::fromLatin1(page) << 4 << 1 << "";
            // In ∑i=110i the sign is character 0, the lowered i=1 covers 1 to 3 and the raised 10
            // covers 4 and 5. The summand after them belongs to neither run.
            QTest::addRow("%s: sum's limits", page)
                << QString::fromLatin1(page) << 5 << -1 << "_1+3 ^4+2";
        }
    }
    void scripts() {
        const ReadSource& paper_ = page();
        QFETCH(int, number);
        QFETCH(int, option);
        const SourceQuestion& q = question(paper_, number);
        // A negative option selects the first line of the first stem block; otherwise the option
        // counts from 0, so 1 is option B.
        const ScriptRuns& runs =
            option < 0 ? lineScripts(q.stem.front(), 0) : optionScripts(q, option);
        QStringList told;
        // Each run becomes a mark, its start and its length, such as ^14+2. Joined into one
        // string, the runs are compared in number and order as well as in value.
        for (const ScriptRun& run : runs)
            told << QStringLiteral("%1%2+%3")
                        .arg(run.kind == ScriptRun::Kind::Super ? '^' : '_')
                        .arg(run.start)
                        .arg(run.length);
        QTEST(told.join(QLatin1Char(' ')), "runs");
    }

    // Qt Test calls the function ending in _data first and then runs the test once for each row it
    // made, here one for each page.
    void codeKeepsItsIndentationAndBlankLine_data() { pageRows(); }
    void codeKeepsItsIndentationAndBlankLine() {
        const ReadSource& paper_ = page();
        const SourceQuestion& q = question(paper_, 2);
        // One text block and one code block: the empty line inside the program must not split the
        // code in two.
        QCOMPARE(int(q.stem.size()), 2);
        QCOMPARE(q.stem.at(1).kind, StemBlock::Kind::Code);
        QCOMPARE(q.stem.at(1).lines,
                 QStringList({"#include <cstdio>", "int main() {", "    int s = 0;",
                              "    for (int i = 1; i <= 4; i++)", "        s += i;", "",
                              "    printf(\"%d\", s);", "    return 0;", "}"}));
        // The question begins in paragraph 5 and its code in the next one, so code lines keep
        // their own places rather than that of the question.
        QCOMPARE(q.stem.at(1).sourceLines.front(), 6);
    }

    void pictureFromTheDocument_data() { pageRows(); }
    void pictureFromTheDocument() {
        const ReadSource& paper_ = page();
        const SourceQuestion& q = question(paper_, 3);
        // The picture is named by its path inside the package, and the decoder gets that name
        // along with the bytes.
        QVERIFY2(q.picture.startsWith(QLatin1String("word/media/")), qPrintable(q.picture));
        const TeacherPicture picture = decodeTeacherPicture(q.pictureBytes, q.picture);
        QVERIFY(picture.problem.isEmpty());
        QCOMPARE(picture.image.size(), QSize(80, 60));
        // The pixel in the middle of the 80 x 60 picture. It is red, which agrees with answer A,
        // 红色.
        QCOMPARE(picture.image.pixelColor(40, 30), QColor(220, 30, 30));
        // The picture must stay with question 3 and not turn up at a question that has none.
        QVERIFY(question(paper_, 1).picture.isEmpty());
    }

    void titleAndHeadingSkipped_data() { pageRows(); }
    // The heading opens with 一、, much like a numbered item, yet it must be skipped and not counted
    // as a question. Skipped paragraphs are kept in page order with their places.
    void titleAndHeadingSkipped() {
        const ReadSource& paper_ = page();
        QCOMPARE(int(paper_.parsed.skipped.size()), 2);
        QCOMPARE(paper_.parsed.skipped.at(0).text, QStringLiteral("七年级信息技术模拟卷"));
        QCOMPARE(paper_.parsed.skipped.at(1).line, 2);
        QCOMPARE(paper_.parsed.skipped.at(1).text, QStringLiteral("一、 单项选择题"));
    }

    // Goes from the raw bytes through renderSource instead of using the stored reading, so reading
    // and drawing are tested together.
    void rendersEveryQuestion() {
        const RenderedSource rendered =
            renderSource(fixture("paper.docx"), QString(), std::nullopt);
        QVERIFY(rendered.ok());
        QCOMPARE(int(rendered.questions.size()), 5);
    }

    // Word's "List Number" style numbers its paragraphs through the style; a
    // paragraph's own numId 0 takes the number away.
    void numberedByItsStyle() {
        const QByteArray w = QByteArray(kWord);
        // The number is found through a chain: the paragraph names the style ListNumber, the style
        // names numId 3, and numbering.xml leads from 3 to abstract list 0 with its decimal "%1.".
        // The ids in both parts must agree.
        const QByteArray styles = "<w:styles " + w +
                                  "><w:style w:type=\"paragraph\" w:styleId=\"ListNumber\">"
                                  "<w:name w:val=\"List Number\"/><w:pPr><w:numPr><w:numId "
                                  "w:val=\"3\"/></w:numPr></w:pPr></w:style></w:styles>";
        const QByteArray numbering =
            "<w:numbering " + w +
            "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
            "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
            "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
        auto paragraph = [](const char* text, const char* properties = "") {
            return QByteArray("<w:p><w:pPr>") + properties + "</w:pPr><w:r><w:t>" + text +
                   "</w:t></w:r></w:p>";
        };
        const char* listed = "<w:pStyle w:val=\"ListNumber\"/>";
        // Seven paragraphs, none with a typed question number. The first and the fifth can be
        // recognised as questions by the number from their style; the fourth has the same style
        // but cancels it with numId 0.
        const QByteArray body =
            paragraph("一加一等于几？", listed) + paragraph("A．1　B．2　C．3　D．4") +
            paragraph("答案：B") +
            paragraph("二加二等于几？", "<w:pStyle w:val=\"ListNumber\"/><w:numPr><w:numId "
                                        "w:val=\"0\"/></w:numPr>") +
            paragraph("三加三等于几？", listed) + paragraph("A．5　B．6　C．7　D．8") +
            paragraph("答案：B");
        const ReadSource read =
            readSource(zipOf({{"word/document.xml",
                               "<w:document " + w + "><w:body>" + body + "</w:body></w:document>"},
                              {"word/styles.xml", styles},
                              {"word/numbering.xml", numbering}}),
                       std::nullopt);
        QCOMPARE(int(read.parsed.questions.size()), 2);
        QCOMPARE(stemText(read.parsed.questions.at(0)), QStringLiteral("一加一等于几？"));
        // The paragraph without its number is not a question of its own: the
        // options of the first question are over, so it is skipped.
        QCOMPARE(read.parsed.questions.at(1).line, 5);
        QCOMPARE(stemText(read.parsed.questions.at(1)), QStringLiteral("三加三等于几？"));
        QCOMPARE(read.parsed.skipped.size(), size_t(1));
        QCOMPARE(read.parsed.skipped.front().text, QStringLiteral("二加二等于几？"));
    }

    void vectorPictureNamed() {
        // A picture in a vector format is reported against the question that holds it, and it is
        // the one problem of the page.
        const ReadSource read = readSource(fixture("vector.docx"), std::nullopt);
        QCOMPARE(int(read.parsed.problems.size()), 1);
        QCOMPARE(read.parsed.problems.front().question, 1);
        QVERIFY(read.parsed.problems.front().text.contains(QStringLiteral("EMF/WMF")));
    }

    void textFormatOnADocument() {
        // The document is good, but a text format is asked for. The reader keeps to the format
        // given and answers with one problem that names the option to use instead.
        const ReadSource read = readSource(fixture("paper.docx"), SourceFormat::Aiken);
        QCOMPARE(int(read.parsed.problems.size()), 1);
        QVERIFY(read.parsed.problems.front().text.contains(QStringLiteral("--format docx")));
    }

    // An empty "told" means the package must be read; any other value is a piece of text that the
    // one reported problem must contain.
    void hostile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");
        const QByteArray paper = zipOf({{"word/document.xml", simplePaper()}});
        // The control row: the same paper and packing without damage are accepted, so the refusals
        // below come from what each row changes.
        QTest::newRow("well") << paper << QString();
        // The document itself is small and good. It is the size of all entries together that goes
        // over the limit.
        QTest::newRow("bomb: 65 MiB in all")
            << zipOf({{"word/document.xml", simplePaper()},
                      {"word/media/zeros.bin", QByteArray(65 * 1024 * 1024, '\0')}})
            << QStringLiteral("解压后太大");
        // 3 MiB of spaces is far less than the 65 MiB above, so the refusal has to come from how
        // strongly the entry is packed and not from its size.
        QTest::newRow("bomb: 100 times its packed size")
            << zipOf({{"word/document.xml",
                       documentOf({QString(3 * 1024 * 1024, QLatin1Char(' '))})}})
            << QStringLiteral("解压后太大");
        std::vector<ZipEntry> many;
        // Counting from 0 up to and including 10000 makes 10001 empty entries, one past the limit
        // even before the document is added.
        for (int i = 0; i <= 10000; ++i)
            many.push_back({"word/n" + QByteArray::number(i), QByteArray()});
        many.push_back({"word/document.xml", simplePaper()});
        QTest::newRow("10 001 entries")
            << zipOf(many, ZipMethod::Stored) << QStringLiteral("超过 10000 个");
        // A zip file has its directory at the end, so the first half alone has lost it.
        QTest::newRow("truncated")
            << paper.left(paper.size() / 2) << QStringLiteral("损坏或不完整");
        // Stored, not compressed, so that the words can be found in the packed bytes. One byte in
        // the middle of the first character is replaced, which leaves all lengths and offsets
        // right and only the checksum wrong.
        QByteArray damaged = zipOf({{"word/document.xml", simplePaper()}}, ZipMethod::Stored);
        damaged[damaged.indexOf("一加一") + 1] = 'X';
        QTest::newRow("damaged (checksum)") << damaged << QStringLiteral("损坏或不完整");
        QTest::newRow("no document.xml")
            << zipOf({{"word/styles.xml", "<x/>"}}) << QStringLiteral("缺少 word/document.xml");
        // Expanded, the entity would give just 20 characters. The declaration itself is the ground
        // for refusal, whatever its size.
        QTest::newRow("entities") << zipOf({{"word/document.xml",
                                             "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a "
                                             "\"aaaaaaaaaa\">]><d>&a;&a;</d>"}})
                                  << QStringLiteral("声明了文档类型或实体");
        // Every element is closed, so the XML is well formed and depth is its one offence: 300
        // levels against a limit of 256.
        QTest::newRow("nested 300 deep")
            << zipOf({{"word/document.xml",
                       QByteArray("<d>").repeated(300) + QByteArray("</d>").repeated(300)}})
            << QStringLiteral("嵌套超过 256 层");
        // The content is plain ASCII and would read the same in UTF-8; the declared encoding alone
        // decides.
        QTest::newRow("Latin-1") << zipOf({{"word/document.xml",
                                            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d/>"}})
                                 << QStringLiteral("不是 UTF-8 或 UTF-16");
        QTest::newRow("not XML") << zipOf({{"word/document.xml", "<w:p>"}})
                                 << QStringLiteral("XML 有错");
        // The document is good here. The numbering part has to pass the same test for entities,
        // and the message must name the part at fault.
        QTest::newRow("numbering with entities")
            << zipOf({{"word/document.xml", simplePaper()},
                      {"word/numbering.xml", "<!DOCTYPE n [<!ENTITY b \"b\">]><n/>"}})
            << QStringLiteral("word/numbering.xml");
    }
    void hostile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        const ReadSource read = readSource(bytes, std::nullopt);
        // Even a broken package counts as a document, so its error speaks of the package and the
        // bytes are not tried as text.
        QVERIFY(read.format == SourceFormat::Docx);
        if (told.isEmpty()) {
            QVERIFY(read.parsed.problems.empty());
            QCOMPARE(int(read.parsed.questions.size()), 1);
            return;
        }
        // A refusal is complete: no question from a part that could still be read, and one problem
        // rather than a series of them.
        QVERIFY(read.parsed.questions.empty());
        QCOMPARE(int(read.parsed.problems.size()), 1);
        const QString text = read.parsed.problems.front().text;
        QVERIFY2(text.contains(told), qPrintable(text));
    }

    // The rows are in a small notation that numbering() turns into XML. In "lists" each entry is
    // one level, counted from 0; "1=0@10" in "nums" is list 1 on abstract list 0 starting at 10;
    // "1.1" in "walk" is a paragraph of list 1 at level 1.
    void numbering_data() {
        QTest::addColumn<QString>("lists");  // abstractNum levels: format text;format text
        QTest::addColumn<QString>("nums");   // numId=abstract[@start], …
        QTest::addColumn<QString>("walk");   // numId.level, …
        QTest::addColumn<QString>("labels"); // |-separated
        QTest::newRow("1.") << "decimal %1."
                            << "1=0"
                            << "1.0 1.0 1.0"
                            << "1.|2.|3.";
        // The inner level counts (1), (2), and begins again at (1) once the outer level has moved
        // on to 2、.
        QTest::newRow("1、 and (1) beneath") << "decimal %1、;decimal (%2)"
                                             << "1=0"
                                             << "1.0 1.1 1.1 1.0 1.1"
                                             << "1、|(1)|(2)|2、|(1)";
        QTest::newRow("一、") << "chineseCounting %1、"
                              << "1=0"
                              << "1.0 1.0"
                              << "一、|二、";
        QTest::newRow("ten and on") << "chineseCounting %1、"
                                    << "1=0@10"
                                    << "1.0 1.0"
                                    << "十、|十一、";
        // Both lists use abstract list 0. The start given for list 2 makes its first label 1．
        // again after list 1 has reached 2．.
        QTest::newRow("restart: a second list of the same kind") << "decimal %1．"
                                                                 << "1=0 2=0@1"
                                                                 << "1.0 1.0 2.0"
                                                                 << "1．|2．|1．";
        QTest::newRow("letters for options") << "upperLetter %1．"
                                             << "1=0"
                                             << "1.0 1.0"
                                             << "A．|B．";
        // A paragraph pointing to a list that does not exist gets an empty label, and this is not
        // reported as a problem.
        QTest::newRow("a list not defined") << "decimal %1."
                                            << "1=0"
                                            << "7.0"
                                            << "";
    }
    void numbering() {
        QFETCH(QString, lists);
        QFETCH(QString, nums);
        QFETCH(QString, walk);
        QByteArray xml =
            QByteArray("<w:numbering ") + kWord + "><w:abstractNum w:abstractNumId=\"0\">";
        int level = 0;
        // Semicolons part the levels and a space parts format from text, so neither may occur
        // within a label text.
        for (const QString& l : lists.split(QLatin1Char(';'))) {
            const QStringList f = l.split(QLatin1Char(' '));
            xml += "<w:lvl w:ilvl=\"" + QByteArray::number(level++) + "\"><w:start w:val=\"1\"/>" +
                   "<w:numFmt w:val=\"" + f.at(0).toUtf8() + "\"/><w:lvlText w:val=\"" +
                   f.at(1).toUtf8() + "\"/></w:lvl>";
        }
        xml += "</w:abstractNum>";
        for (const QString& n : nums.split(QLatin1Char(' '))) {
            const QStringList idAndStart = n.split(QLatin1Char('@'));
            const QStringList ids = idAndStart.at(0).split(QLatin1Char('='));
            xml += "<w:num w:numId=\"" + ids.at(0).toUtf8() + "\"><w:abstractNumId w:val=\"" +
                   ids.at(1).toUtf8() + "\"/>";
            // The override is written for level 0, so a row cannot give a deeper level another
            // start. Without it a list starts at 1, as set in every level above.
            if (idAndStart.size() > 1)
                xml += "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"" +
                       idAndStart.at(1).toUtf8() + "\"/></w:lvlOverride>";
            xml += "</w:num>";
        }
        xml += "</w:numbering>";
        QString problem;
        // Not const, because next() moves the counters on. It is called once for each paragraph,
        // in document order, and another order would give other labels.
        DocxNumbering numbering = DocxNumbering::read(xml, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QStringList labels;
        for (const QString& step : walk.split(QLatin1Char(' '))) {
            const QStringList at = step.split(QLatin1Char('.'));
            labels << numbering.next(at.at(0).toInt(), at.at(1).toInt());
        }
        QTEST(labels.join(QLatin1Char('|')), "labels");
    }

private:
    // Both pages of the tests: ours, and the same saved again by LibreOffice.
    static constexpr const char* kPages[] = {"paper.docx", "libreoffice.docx"};

    // Makes the whole table for tests whose sole column is the page. Tests with more columns add
    // "page" themselves.
    static void pageRows() {
        QTest::addColumn<QString>("page");
        for (const char* page : kPages)
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    // Works only in a test whose data has a "page" column, since QFETCH takes the value from the
    // current row. The local variable it declares hides this method's name. at() throws for a page
    // that was not read.
    const ReadSource& page() {
        QFETCH(QString, page);
        return pages_.at(page);
    }

    // Keyed by file name, filled in initTestCase and just read afterwards, so no test depends on
    // another having run.
    std::map<QString, ReadSource> pages_;
};

// The class is declared in a .cpp file, so the moc output is included here, after the class it
// refers to.
QTEST_MAIN(TestDocxReader)
#include "tst_docx_reader.moc"
