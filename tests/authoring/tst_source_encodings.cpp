// Question files as editors on a Chinese Windows save them, and the files
// teachers give by mistake instead of one.

#include "authoring/format_detection.h"
#include "authoring/source_render.h"
#include "authoring/source_text.h"
#include "runtime/text_decoding.h"

#include <QtTest>

using namespace authoring;
using rtl::TextEncoding;

namespace {

// Six lines with a line end after the last one, and full-width stops after the letters. It ends
// cleanly, so copies can be joined end to end to make more questions.
const QString kAiken = QStringLiteral("二进制数 1111 等于（  ）。\r\nA．14\r\nB．15\r\n"
                                      "C．16\r\nD．17\r\n答案：B\r\n");

// The bytes an editor would write for this text. A name not listed ends in GB18030, which gives
// GBK's bytes for the characters GBK has; that is how "gbk" works, and a misspelt name would go
// the same way unnoticed.
QByteArray saved(const QString& text, const QString& how) {
    if (how == QLatin1String("utf-8"))
        return text.toUtf8();
    if (how == QLatin1String("utf-8 bom"))
        return rtl::encodeText(text, TextEncoding::Utf8, true);
    if (how == QLatin1String("utf-16le"))
        return rtl::encodeText(text, TextEncoding::Utf16LE, true);
    if (how == QLatin1String("utf-16be"))
        return rtl::encodeText(text, TextEncoding::Utf16BE, true);
    return rtl::encodeText(text, TextEncoding::Gb18030);
}

// An OLE compound file's first bytes and a directory entry named `stream`.
QByteArray compoundFile(const char* stream) {
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // 8 bytes of signature and 504 zeros fill the 512 bytes of the header, so the stream's name
    // starts right behind it.
    bytes.append(504, '\0');
    // Directory names in such a file are UTF-16 LE, so each letter is followed by a zero byte.
    // This way of writing them works for ASCII names only.
    for (const char* c = stream; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes;
}

// A zip file whose first entry is `name`, as Office Open XML packages start.
QByteArray zipFile(const char* name) {
    // 8 bytes and 22 zeros make the 30 bytes of a zip entry's fixed header, after which the name
    // follows. The length 8 is given because the literal holds zero bytes and would otherwise be
    // cut at the first one.
    return QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(22, '\0') + name;
}

} // namespace

// Nearly every test hands bytes to decodeSource and looks at what comes back: either readable
// lines with no problem, or no lines and a single problem that tells the teacher what to do. Where
// renderSource is called too, it must carry that outcome on unchanged. The helpers above build the
// bytes, so no files are needed on disk.
class TestSourceEncodings : public QObject {
    Q_OBJECT

private slots:
    void linesAsSaved_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("UTF-8") << "utf-8";
        QTest::newRow("UTF-8 with BOM (Notepad's UTF-8)") << "utf-8 bom";
        QTest::newRow("UTF-16 LE with BOM (Notepad's Unicode)") << "utf-16le";
        QTest::newRow("UTF-16 BE with BOM") << "utf-16be";
        QTest::newRow("GBK (Notepad's ANSI on a Chinese Windows)") << "gbk";
    }

    void linesAsSaved() {
        QFETCH(QString, how);
        const SourceText text = decodeSource(saved(kAiken, how));
        QVERIFY(text.readable);
        QVERIFY(text.problems.empty());
        // The line end after the answer starts no seventh line.
        QCOMPARE(text.lines.size(), 6);
        // Also shows that no byte order mark is left at the front of the first line.
        QCOMPARE(text.lines.at(0), QStringLiteral("二进制数 1111 等于（  ）。"));
        QCOMPARE(text.lines.at(5), QStringLiteral("答案：B"));
        // If no form is recognised the fallback is Gift, chosen to differ from the expected Aiken,
        // so the check fails and doesn't read an empty optional.
        QCOMPARE(int(detectFormat(text.lines).value_or(SourceFormat::Gift)),
                 int(SourceFormat::Aiken));
    }

    void lineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CRLF, no final end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("blank lines keep their numbers")
            << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        // Four bytes for one character beyond the first 65536, which plain two-byte GBK can't
        // hold. In the QString it takes two units.
        QTest::newRow("GB18030 four-byte character")
            << QByteArray("\x95\x32\x82\x36\n") << QStringList{QStringLiteral("\U00020000")};
    }

    void lineEnds() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(decodeSource(bytes).lines, lines);
    }

    // One line that says what the file is and what to do; the words it must hold.
    void notAQuestionFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("words");

        QTest::newRow("empty") << QByteArray() << QStringList{"空的"};
        QTest::newRow("blank lines only") << QByteArray(" \r\n\t\r\n") << QStringList{"空的"};
        QTest::newRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << QStringList{"空的"};
        QTest::newRow("full-width blanks only")
            << QStringLiteral("\u3000\u3000\n").toUtf8() << QStringList{"空的"};
        QTest::newRow("Word or WPS .doc, .wps")
            << compoundFile("WordDocument")
            << QStringList{"Word", "WPS", ".doc/.wps", "另存为", ".docx"};
        QTest::newRow("Excel or WPS .xls, .et")
            << compoundFile("Workbook")
            << QStringList{"Excel", "WPS", ".xls/.et", "另存为", ".xlsx"};
        // Needs a match of its own: "Workbook" has a small b, so a search for one name doesn't
        // find the other.
        QTest::newRow("Excel 5 .xls") << compoundFile("Book") << QStringList{".xls/.et", ".xlsx"};
        // A compound file with none of the known names still gets an answer, the general advice to
        // save as plain text.
        QTest::newRow("WPS text, no stream we know")
            << compoundFile("WpsCustomData") << QStringList{"WPS", "纯文本"};
        QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n")
                             << QStringList{"PDF", ".txt"};
        QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi\\ansicpg936 ") << QStringList{"RTF"};
        // 4 bytes, 15 letters and blanks and a closing zero make 20. The length has to be given,
        // as the first byte is already zero.
        QTest::newRow("a bank") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                                << QStringList{"题库", "check"};
        QTest::newRow("zip") << zipFile("questions.txt") << QStringList{"解压"};
        QTest::newRow("PNG picture") << QByteArray("\x89PNG\r\n\x1A\n") << QStringList{"图片"};
        // The byte FF occurs in neither encoding. It stands on the second line because FF FE at
        // the very start would be taken as a UTF-16 mark.
        QTest::newRow("neither UTF-8 nor GBK")
            << QByteArray("A. 1\n\xFF\xFE\xFD\n") << QStringList{"UTF-8", "GBK", "另存为"};
        // \0001 is a zero byte followed by the digit 1, since an octal escape takes at most three
        // digits. The eight bytes are "A. 1" in UTF-16 LE.
        QTest::newRow("UTF-16 without a mark has NULs")
            << QByteArray("A\0.\0 \0001\0", 8) << QStringList{"UTF-8", "另存为"};
        // The mark, one whole unit and half of another: 2 + 2 + 1 = 5 bytes.
        QTest::newRow("UTF-16 mark, odd length")
            << QByteArray("\xFF\xFE\x41\x00\x42", 5) << QStringList{"UTF-16"};
    }

    void notAQuestionFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        const SourceText text = decodeSource(bytes);
        QVERIFY(!text.readable);
        QVERIFY(text.lines.isEmpty());
        // Checked before front() is used below, which needs at least one problem.
        QCOMPARE(int(text.problems.size()), 1);
        for (const QString& word : words)
            QVERIFY2(text.problems.front().text.contains(word),
                     qPrintable(text.problems.front().text));

        // Rendering stops at that one line: no guess at the form, no other problem.
        const RenderedSource rendered = renderSource(bytes, QDir::tempPath(), std::nullopt);
        // The count and the text must both agree with decodeSource, so a second message from a
        // later step would fail here.
        QCOMPARE(int(rendered.problems.size()), 1);
        QCOMPARE(rendered.problems.front().text, text.problems.front().text);
        QVERIFY(rendered.questions.empty());
    }

    // The bytes of .doc and .wps (.xls and .et) are alike: the file's ending says which.
    void oldOfficeFileByItsEnding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("words");
        // The ending is in capitals on purpose: it has to be recognised in either case.
        QTest::newRow(".doc") << compoundFile("WordDocument") << "试卷.DOC"
                              << "Word 文档（.doc）";
        QTest::newRow(".wps") << compoundFile("WordDocument") << "试卷.wps"
                              << "WPS 文字文档（.wps）";
        QTest::newRow(".xls") << compoundFile("Workbook") << "题.xls"
                              << "Excel 表格（.xls）";
        QTest::newRow(".et") << compoundFile("Workbook") << "题.et"
                             << "WPS 表格（.et）";
        // An ending that says nothing about the program brings back the wording that names both.
        QTest::newRow("another name") << compoundFile("Workbook") << "题.txt"
                                      << "Excel 或 WPS 表格（.xls/.et）";
    }

    void oldOfficeFileByItsEnding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, words);
        const SourceText text = decodeSource(bytes, name);
        QCOMPARE(int(text.problems.size()), 1);
        QVERIFY2(text.problems.front().text.contains(words),
                 qPrintable(text.problems.front().text));
        QVERIFY(text.problems.front().text.contains(QStringLiteral("另存为")));
    }

    // Text that starts like a document's mark but is a teacher's question file.
    void questionTextIsNoDocument_data() {
        QTest::addColumn<QString>("text");
        // Starts with BM, the mark of a bitmap picture. The two rows after it do the same with the
        // letters that open zip files and GIF pictures.
        QTest::newRow("BMI") << QStringLiteral(
            "BMI 指数怎样计算？\nA. 1\nB. 2\nC. 3\nD. 4\n答案：A\n");
        QTest::newRow("PK") << QStringLiteral("PK 赛制中……\nA. 1\nB. 2\nC. 3\nD. 4\n答案：A\n");
        QTest::newRow("GIF") << QStringLiteral("GIF 是一种图片格式吗？\nA. 1\nB. 2\nC. 3\nD. 4\n"
                                               "答案：A\n");
    }

    void questionTextIsNoDocument() {
        QFETCH(QString, text);
        // In UTF-8 and GBK these letters are the very first bytes of the file; in UTF-16 LE the
        // byte order mark stands before them.
        for (const char* how : {"utf-8", "gbk", "utf-16le"}) {
            const SourceText decoded = decodeSource(saved(text, QString::fromLatin1(how)));
            QVERIFY2(decoded.readable, how);
            QCOMPARE(decoded.lines.size(), 6);
        }
    }

    void gbkFileRendersLikeUtf8() {
        QString text;
        // Three copies with no blank line between them, so each answer line has to close its
        // question.
        for (int i = 1; i <= 3; ++i)
            text += kAiken;
        const RenderedSource utf8 = renderSource(saved(text, "utf-8"), QDir::tempPath(), {});
        const RenderedSource gbk = renderSource(saved(text, "gbk"), QDir::tempPath(), {});
        QVERIFY(utf8.ok());
        QVERIFY(gbk.ok());
        // Fixes the number first, so that the loop below can't pass by comparing nothing. Equal
        // pictures then show that the text came out the same from both encodings.
        QCOMPARE(int(gbk.questions.size()), 3);
        for (size_t i = 0; i < gbk.questions.size(); ++i)
            QCOMPARE(gbk.questions[i].png, utf8.questions[i].png);
    }
};

// The class with Q_OBJECT stands in this .cpp, so the code moc makes for it has to be included
// after it.
QTEST_MAIN(TestSourceEncodings)
#include "tst_source_encodings.moc"
