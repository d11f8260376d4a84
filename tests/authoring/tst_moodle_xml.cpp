// Moodle XML exports: what is taken into the bank, what is left out and told,
// a picture carried in the file, and files that are refused in one line.

#include "authoring/moodle_xml_reader.h"
#include "authoring/readable_text.h"
#include "authoring/source_reading.h"
#include "authoring/teacher_picture.h"

#include <QtTest>

using namespace authoring;

namespace {

// Splits at line breaks only, so the line numbers the tests expect can be counted from the "\n" in
// each XML text.
ParsedSource parseXml(const QString& xml) {
    return parseMoodleXmlSource(xml.split(QLatin1Char('\n')));
}

} // namespace

class TestMoodleXml : public QObject {
    Q_OBJECT

private slots:
    // files/moodle-export.xml: a picture, TeX, three options, five options, a
    // multiple answer, a true/false question and one of every other type.
    void anExport() {
        // No format is given, so the reader has to recognise Moodle XML by itself, which the next
        // two checks confirm.
        const ReadSource read = readSourceFile(
            QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/authoring/files/moodle-export.xml"),
            std::nullopt);
        QVERIFY(read.formatRecognised);
        QCOMPARE(int(*read.format), int(SourceFormat::MoodleXml));
        QVERIFY(read.parsed.problems.empty());
        const std::vector<SourceQuestion>& q = read.parsed.questions;
        // The count is checked before q[0] to q[3] are used, since indexing a vector past its end
        // is undefined.
        QCOMPARE(int(q.size()), 4);

        QCOMPARE(readableStem(q[0]), QStringLiteral("下图这棵二叉树有几个叶子结点？"));
        QCOMPARE(q[0].picture, QStringLiteral("tree.png"));
        QCOMPARE(q[0].answer, QStringLiteral("B"));
        // Lines count from 1, so zero would mean that no place was recorded. The picture must be
        // placed after the start of its question.
        QVERIFY(q[0].line > 0 && q[0].pictureLine > q[0].line);
        // The name alone would not show that the picture arrived whole, so the bytes taken from
        // the XML are decoded into an image as well.
        const TeacherPicture picture = decodeTeacherPicture(q[0].pictureBytes, q[0].picture);
        QVERIFY2(picture.problem.isEmpty(), qPrintable(picture.problem));
        QVERIFY(!picture.image.isNull());

        QCOMPARE(readableStem(q[1]), QStringLiteral("2¹⁰ 等于多少？"));
        QCOMPARE(q[2].options, QStringList({"2", "3", "4"}));
        // A true/false question becomes a choice of two with 正确 first, so a true statement has the
        // answer A.
        QCOMPARE(q[3].options, QStringList({"正确", "错误"}));
        QCOMPARE(q[3].answer, QStringLiteral("A"));

        QStringList skipped;
        for (const SkippedLine& s : read.parsed.skipped)
            skipped << s.text;
        // The order matters to the comparison: first the questions told one by one with their
        // titles, then one line for each type with its count, such as 2 for shortanswer.
        const QStringList expected = {"“五个选项”有 5 个选项；题库的题最多四个选项，没有收入题库。",
                                      "“多选”是多选题，不是单选题，没有收入题库。",
                                      "简答题（shortanswer）2 道，不是单选题，没有收入题库。",
                                      "论述题（essay）1 道，不是单选题，没有收入题库。",
                                      "配对题（matching）1 道，不是单选题，没有收入题库。",
                                      "数值题（numerical）1 道，不是单选题，没有收入题库。",
                                      "完形填空题（cloze）1 道，不是单选题，没有收入题库。",
                                      "说明文字（description）1 道，不是单选题，没有收入题库。"};
        QCOMPARE(skipped, expected);
    }

    void aPictureNotInTheFileLeavesTheQuestionOut() {
        const ParsedSource parsed = parseXml(
            "<quiz>\n<question type=\"multichoice\"><name><text>树</text></name>\n"
            "<questiontext format=\"html\"><text><![CDATA[<img src=\"@@PLUGINFILE@@/a%20b.png\">]]>"
            "</text></questiontext>\n"
            "<answer fraction=\"100\"><text>1</text></answer><answer fraction=\"0\"><text>2</text>"
            "</answer></question>\n</quiz>");
        QVERIFY(parsed.questions.empty());
        QCOMPARE(int(parsed.skipped.size()), 1);
        QCOMPARE(parsed.skipped.front().line, 2);
        QVERIFY(parsed.skipped.front().text.contains(QStringLiteral("“树”要的图片 a b.png")));
    }

    // A file no export writes is refused in one line, with nothing read from it.
    void refused_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("line");

        // The entity is declared correctly, so the DTD itself is the reason for the refusal,
        // reported at the line of the DOCTYPE.
        QTest::newRow("a DTD")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [<!ENTITY a \"aaaa\">]>\n"
               "<quiz>&a;</quiz>"
            << "DTD" << 2;
        QTest::newRow("an entity it does not declare") << "<quiz>\n<question>&a;</question></quiz>"
                                                       << "XML" << 2;
        // The XML is well formed, with 100 elements inside the root, so only the depth can cause
        // the refusal.
        QTest::newRow("nested too deep")
            << "<quiz>" + QString("<a>").repeated(100) + QString("</a>").repeated(100) + "</quiz>"
            << "太深" << 1;
        QTest::newRow("cut short") << "<quiz>\n<question type=\"multichoice\">\n<name>"
                                   << "不完整" << 3;
        QTest::newRow("another root") << "<html><quiz/></html>"
                                      << "<quiz>" << 1;
    }

    void refused() {
        QFETCH(QString, xml);
        QFETCH(QString, words);
        QFETCH(int, line);
        const ParsedSource parsed = parseXml(xml);
        QVERIFY(parsed.questions.empty());
        QVERIFY(parsed.skipped.empty());
        // Exactly one problem is allowed, however many errors could follow from the first. This
        // also makes the calls to front() below valid.
        QCOMPARE(int(parsed.problems.size()), 1);
        QVERIFY2(parsed.problems.front().text.contains(words),
                 qPrintable(parsed.problems.front().text));
        QCOMPARE(parsed.problems.front().line, line);
    }
};

QTEST_MAIN(TestMoodleXml)
#include "tst_moodle_xml.moc"
