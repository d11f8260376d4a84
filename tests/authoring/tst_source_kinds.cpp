// Which reader a question file is for: the detector's answer for each kind of
// content, by its bytes and then by the marks of the text forms, and the
// registry through which --format names a reader.

#include "authoring/format_detection.h"
#include "authoring/reader_registry.h"

#include <QSet>
#include <QtTest>

using namespace authoring;

namespace {

// An OLE compound file's first bytes and a directory entry named `stream`.
QByteArray compoundFile(const char* stream) {
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The 8 signature bytes and 504 zeros fill the 512-byte header, so the stream name starts at
    // offset 512.
    bytes.append(504, '\0');
    // A zero after each character makes UTF-16LE out of ASCII: "Book" becomes 42 00 6F 00 6F 00 6B
    // 00. Names outside ASCII would come out wrong.
    for (const char* c = stream; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes;
}

// A zip file whose first entry is `name`, as Office Open XML packages start.
QByteArray zipFile(const char* name) {
    QByteArray bytes("PK\x03\x04", 4);
    // A zip entry's header is 30 bytes long before the name: 4 of signature and these 26. The
    // sizes and the name's length stay zero, so the result is only the start of a package and
    // cannot be unpacked.
    bytes.append(26, '\0');
    return bytes + name;
}

// The name of the reader the detector picks; empty when none stands out.
QString detectedName(const QStringList& lines) {
    const std::optional<SourceFormat> format = detectFormat(lines);
    // readerFor is asked only when there is a format. The null QString otherwise returned equals
    // the "" that the rows expect, because Qt's comparison does not tell null from empty.
    return format ? readerFor(*format).name : QString();
}

} // namespace

// Qt Test feeds a slot with the rows of the `_data` slot of the same name, so a pair must be
// renamed together. The tests move from raw bytes to lines of text, then to a whole parse, and end
// with the registry those steps look readers up in.
class TestSourceKinds : public QObject {
    Q_OBJECT

private slots:
    // Kinds are carried as int, so the rows and the comparison in kindOfBytes both cast the enum.
    void kindOfBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");

        QTest::newRow("question text") << QByteArray("### A\n题\n") << int(FileKind::Text);
        // The three letters GIF are not enough for a picture: here a blank follows them, where the
        // GIF row below has "89a".
        QTest::newRow("text starting as a picture's name")
            << QByteArray("GIF 动画有几帧？\n") << int(FileKind::Text);
        QTest::newRow("empty") << QByteArray() << int(FileKind::Empty);
        QTest::newRow("blanks and line ends") << QByteArray(" \r\n\t\n") << int(FileKind::Empty);
        // The size is given because the literal holds zero bytes: the mark FF FE, a blank 20 00
        // and a line end 0A 00 make 6. Without it the array would stop at the first zero.
        QTest::newRow("UTF-16 mark and blanks")
            << QByteArray("\xFF\xFE \0\n\0", 6) << int(FileKind::Empty);
        QTest::newRow(".doc") << compoundFile("WordDocument") << int(FileKind::WordDocument);
        QTest::newRow(".xls") << compoundFile("Workbook") << int(FileKind::Workbook);
        QTest::newRow(".et") << compoundFile("Book") << int(FileKind::Workbook);
        // A compound file with neither a Word nor a workbook stream still gets a kind of its own
        // and does not fall back to text.
        QTest::newRow("other compound file")
            << compoundFile("WpsCustomData") << int(FileKind::OfficeDocument);
        QTest::newRow(".docx") << zipFile("word/document.xml") << int(FileKind::WordPackage);
        QTest::newRow(".xlsx") << zipFile("xl/workbook.xml") << int(FileKind::SheetPackage);
        QTest::newRow(".pptx") << zipFile("ppt/presentation.xml") << int(FileKind::SlidesPackage);
        // The container alone does not make an Office package; the first entry's folder tells them
        // apart, and this name has none.
        QTest::newRow("zip") << zipFile("questions.txt") << int(FileKind::Zip);
        QTest::newRow("PDF") << QByteArray("%PDF-1.7\n") << int(FileKind::Pdf);
        QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi ") << int(FileKind::Rtf);
        // Four bytes, the 15 letters and blanks of the name and a closing zero make 20. The first
        // byte is zero, so without the size the array would be empty.
        QTest::newRow("Jet bank") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                                  << int(FileKind::Bank);
        QTest::newRow("ACE bank") << QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20)
                                  << int(FileKind::Bank);
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n") << int(FileKind::Picture);
        QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0") << int(FileKind::Picture);
        QTest::newRow("GIF") << QByteArray("GIF89a") << int(FileKind::Picture);
    }

    // Each row goes through packageFormat as well, so text, pictures and empty input must also
    // give no package reader.
    void kindOfBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QCOMPARE(int(fileKind(bytes)), kind);
        // Of the packages, a Word document and a workbook have their readers.
        const std::optional<SourceFormat> package = packageFormat(bytes);
        // A .pptx file is recognised as SlidesPackage above and yet expects no reader here, the
        // same as a plain zip.
        QCOMPARE(package ? readerFor(*package).name : QString(),
                 kind == int(FileKind::WordPackage)    ? QStringLiteral("docx")
                 : kind == int(FileKind::SheetPackage) ? QStringLiteral("xlsx")
                                                       : QString());
    }

    // An empty reader means that detectFormat is expected to give no format at all, not that it
    // falls back to a default one.
    void formOfText_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reader");

        QTest::newRow("question heads") << QStringList{"### A", "题", "A. 1"} << "chengxiu";
        QTest::newRow("answer lines") << QStringList{"题", "A. 1", "ANSWER: A"} << "aiken";
        QTest::newRow("answer blocks") << QStringList{"::t:: 题 {=1 ~2}"} << "gift";
        // Were the comment lines counted, they would add a question head and an answer line, the
        // marks of two other forms.
        QTest::newRow("GIFT comments are not counted")
            << QStringList{"// ### A", "// 答案：A", "题 {=1 ~2}"} << "gift";
        // In the text itself the braces read \{ and \}, so only the option and the answer line are
        // left as marks.
        QTest::newRow("an escaped brace opens no answer block")
            << QStringList{"a \\{=1\\}", "A. 1", "答案：A"} << "aiken";
        // One head against one answer line is a tie, and a tie picks neither reader.
        QTest::newRow("as many heads as answer lines")
            << QStringList{"### A", "题", "A. 1", "答案：A"} << "";
        // No question has an answer line of its own here; numbering, options and a key heading
        // together are enough. The next two rows take away some of these marks and expect no
        // reader.
        QTest::newRow("a pasted paper with its answers in a key")
            << QStringList{"1．题", "A．1", "B．2", "参考答案", "1．A"} << "aiken";
        QTest::newRow("options without answers or numbering")
            << QStringList{"题", "A. 1", "B. 2"} << "";
        QTest::newRow("numbering without options") << QStringList{"1．甲", "2．乙"} << "";
        // The header may stand below the first line: here a title padded with commas comes before
        // it.
        QTest::newRow("a sheet's header row under a title")
            << QStringList{"2026 模拟题,,", "题型,题干,选项A,选项B,答案", "单选,题？,1,2,A"}
            << "csv";
        QTest::newRow("a header row of other words")
            << QStringList{"试题内容\tA\tB\t正确答案"} << "csv";
        // Question and option columns do not make a sheet of questions unless there is an answer
        // column too.
        QTest::newRow("a header without an answer column")
            << QStringList{"题目,选项A,选项B,解析"} << "";
        QTest::newRow("Moodle XML")
            << QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<quiz>", "</quiz>"}
            << "moodle-xml";
        // The XML declaration decides nothing; the root element does.
        QTest::newRow("other XML") << QStringList{"<?xml version=\"1.0\"?>", "<html>"} << "";
        QTest::newRow("Moodle XML after a comment")
            << QStringList{"<?xml version=\"1.0\"?>", "<!-- 导出 -->", "<quiz >"} << "moodle-xml";
        // "quizzes" begins with "quiz", so the root's name has to match as a whole.
        QTest::newRow("another root of a like name") << QStringList{"<quizzes>"} << "";
    }

    void formOfText() {
        QFETCH(QStringList, lines);
        QFETCH(QString, reader);
        QCOMPARE(detectedName(lines), reader);
    }

    // Each registered reader reads the form found in its own kind of file.
    void registeredReaderReadsItsForm_data() {
        // Each row writes the same question in another form, with options 1 to 4 and answer B, so
        // one set of checks serves them all.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reader");

        QTest::newRow("ours") << QStringList{"### B", "题？", "A. 1", "B. 2", "C. 3", "D. 4"}
                              << "chengxiu";
        QTest::newRow("Aiken") << QStringList{"题？", "A. 1", "B. 2", "C. 3", "D. 4", "答案：B"}
                               << "aiken";
        QTest::newRow("Word paste")
            << QStringList{"一、选择题", "1．题？", "A．1　B．2　C．3　D．4", "参考答案", "1．B"}
            << "aiken";
        QTest::newRow("GIFT") << QStringList{"::t:: 题？{~1 =2 ~3 ~4}"} << "gift";
        QTest::newRow("CSV") << QStringList{"题目;选项A;选项B;选项C;选项D;答案", "题？;1;2;3;4;B"}
                             << "csv";
        // The answer comes from the fractions: the second of the four has 100, which makes it B.
        QTest::newRow("Moodle XML")
            << QStringList{"<quiz><question type=\"multichoice\">",
                           "<questiontext format=\"html\"><text>题？</text></questiontext>",
                           "<answer fraction=\"0\"><text>1</text></answer>",
                           "<answer fraction=\"100\"><text>2</text></answer>",
                           "<answer fraction=\"0\"><text>3</text></answer>",
                           "<answer fraction=\"0\"><text>4</text></answer>",
                           "</question></quiz>"}
            << "moodle-xml";
    }

    void registeredReaderReadsItsForm() {
        QFETCH(QStringList, lines);
        QFETCH(QString, reader);
        // This must come before the dereference below: no row expects an empty name, so a missing
        // format fails here and leaves the slot.
        QCOMPARE(detectedName(lines), reader);
        const ParsedSource parsed = readerFor(*detectFormat(lines)).read(lines);
        QVERIFY(parsed.problems.empty());
        QCOMPARE(int(parsed.questions.size()), 1);
        QCOMPARE(parsed.questions.front().options, QStringList({"1", "2", "3", "4"}));
        QCOMPARE(parsed.questions.front().answer, QStringLiteral("B"));
    }

    void namesChooseReaders_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reader"); // empty: no reader has that name

        QTest::newRow("chengxiu") << "chengxiu"
                                  << "chengxiu";
        QTest::newRow("aiken") << "aiken"
                               << "aiken";
        QTest::newRow("gift") << "gift"
                              << "gift";
        QTest::newRow("case and blanks aside") << " GIFT "
                                               << "gift";
        QTest::newRow("a package") << "DOCX"
                                   << "docx";
        QTest::newRow("csv") << "csv"
                             << "csv";
        QTest::newRow("moodle-xml") << "moodle-xml"
                                    << "moodle-xml";
        QTest::newRow("a workbook") << "XLSX"
                                    << "xlsx";
        // fileKind knows .pptx as a kind, but no reader is registered under that name, so the
        // lookup gives null.
        QTest::newRow("a kind without a reader") << "pptx"
                                                 << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void namesChooseReaders() {
        QFETCH(QString, name);
        QFETCH(QString, reader);
        const RegisteredReader* named = readerNamed(name);
        QCOMPARE(named ? named->name : QString(), reader);
        // The addresses are compared, so looking up by name and by format must lead to the same
        // registered entry, not to an equal copy.
        if (named)
            QCOMPARE(&readerFor(named->format), named);
    }

    void everyReaderRegisteredOnce() {
        QSet<QString> names;
        QSet<int> formats;
        for (const RegisteredReader& reader : registeredReaders()) {
            // Exactly one of the two functions is set: neither or both would fail. Callers such as
            // the test above call `read` without asking, which works for the text forms only.
            QVERIFY(bool(reader.read) != bool(reader.readPackage)); // of text or of a package
            QVERIFY(!reader.title.isEmpty());
            names.insert(reader.name);
            formats.insert(int(reader.format));
        }
        // The sets drop duplicates, so a name or a format used twice makes its set smaller than
        // the registry.
        QCOMPARE(int(names.size()), int(registeredReaders().size()));
        QCOMPARE(int(formats.size()), int(registeredReaders().size()));
        // The order is fixed here as well as the names, so a new reader has to be added to this
        // list at its place.
        QCOMPARE(readerNames(),
                 QStringList({"chengxiu", "aiken", "gift", "docx", "xlsx", "csv", "moodle-xml"}));
    }
};

QTEST_MAIN(TestSourceKinds)
#include "tst_source_kinds.moc"
