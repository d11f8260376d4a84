/*
 * Checks the conversion between bytes and text in three steps. Decoding with a given encoding has
 * to be strict, so one bad sequence makes the whole result empty instead of leaving replacement
 * characters. Text that was encoded has to come back unchanged through detection, with the same
 * encoding and mark reported. Detection on its own is then tried with plain, marked and broken
 * bytes, where a byte order mark settles the encoding and unmarked bytes are tried as UTF-8 before
 * GB18030.
 */
#include "runtime/text_decoding.h"

#include <QTest>

using rtl::TextEncoding;

Q_DECLARE_METATYPE(rtl::TextEncoding)

class TestTextDecoding : public QObject {
    Q_OBJECT
private slots:
    void strictDecoding_data();
    void strictDecoding();
    void roundTrip_data();
    void roundTrip();
    void detection_data();
    void detection();
};

void TestTextDecoding::strictDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");

    const TextEncoding utf8 = TextEncoding::Utf8;
    const TextEncoding le = TextEncoding::Utf16LE;
    const TextEncoding be = TextEncoding::Utf16BE;
    const TextEncoding gb = TextEncoding::Gb18030;
    QTest::newRow("utf-8") << QByteArray("\xE4\xBD\xA0 a") << utf8 << true
                           << QStringLiteral("你 a");
    // 0xE4 announces three bytes and only two are left.
    QTest::newRow("utf-8 cut at the end") << QByteArray("a\xE4\xBD") << utf8 << false << QString();
    // These bytes would give U+D800, half of a surrogate pair, which UTF-8 does not allow.
    QTest::newRow("utf-8 surrogate") << QByteArray("\xED\xA0\x80") << utf8 << false << QString();
    // A two-byte spelling of 0x2F, the slash; only the shortest form is valid.
    QTest::newRow("utf-8 overlong slash") << QByteArray("\xC0\xAF") << utf8 << false << QString();
    // By the bit pattern this is U+110000, one past the last code point.
    QTest::newRow("utf-8 beyond U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << utf8 << false << QString();
    // 0xC4 starts a two-byte sequence, but 0xE3 cannot continue one. The next row decodes the same
    // bytes as GB18030.
    QTest::newRow("gbk in utf-8") << QByteArray("\xC4\xE3\xBA\xC3") << utf8 << false << QString();
    QTest::newRow("gbk") << QByteArray("\xC4\xE3\xBA\xC3") << gb << true << QStringLiteral("你好");
    // The code for U+10000, the first character outside the basic plane, which GB18030 writes in
    // four bytes.
    QTest::newRow("gb18030 four bytes")
        << QByteArray("\x90\x30\x81\x30") << gb << true << QStringLiteral("\U00010000");
    // The first two bytes are a whole character; 0xBA then lacks its second byte.
    QTest::newRow("gbk lead byte cut at the end")
        << QByteArray("\xC4\xE3\xBA") << gb << false << QString();
    // Some GBK decoders read a single 0x80 as the euro sign; here it is an error.
    QTest::newRow("gbk 0x80 alone") << QByteArray("a\x80") << gb << false << QString();
    QTest::newRow("gbk 0xFF") << QByteArray("a\xFF") << gb << false << QString();
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end.
    QTest::newRow("utf-16le") << QByteArray("\x60\x4F\x41\x00", 4) << le << true
                              << QStringLiteral("你A");
    QTest::newRow("utf-16be") << QByteArray("\x4F\x60\x00\x41", 4) << be << true
                              << QStringLiteral("你A");
    QTest::newRow("utf-16 odd length") << QByteArray("\x41\x00\x42", 3) << le << false << QString();
    // The unit 0xD800 needs a low surrogate after it, but 0x0041 follows.
    QTest::newRow("utf-16 lone high surrogate")
        << QByteArray("\x00\xD8\x41\x00", 4) << le << false << QString();
    QTest::newRow("utf-16 lone low surrogate")
        << QByteArray("\xDC\x00", 2) << be << false << QString();
    // The units are D83D and DE00: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    QTest::newRow("utf-16 surrogate pair")
        << QByteArray("\x3D\xD8\x00\xDE", 4) << le << true << QStringLiteral("\U0001F600");
}

void TestTextDecoding::strictDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    const std::optional<QString> decoded = rtl::decodeText(bytes, encoding);
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, text);
}

// The start column holds the first bytes the encoder has to write: the mark, or else the "1" with
// which the sample text begins. UTF-16 is listed with a mark only.
void TestTextDecoding::roundTrip_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("utf-8") << TextEncoding::Utf8 << false << QByteArray("1");
    QTest::newRow("utf-8 bom") << TextEncoding::Utf8 << true << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("utf-16le bom") << TextEncoding::Utf16LE << true << QByteArray("\xFF\xFE");
    QTest::newRow("utf-16be bom") << TextEncoding::Utf16BE << true << QByteArray("\xFE\xFF");
    QTest::newRow("gb18030") << TextEncoding::Gb18030 << false << QByteArray("1");
}

void TestTextDecoding::roundTrip() {
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, byteOrderMark);
    QFETCH(QByteArray, start);
    // Mixes line ends, a tab, fullwidth and subscript characters with one outside the basic plane,
    // which takes a surrogate pair in UTF-16 and four bytes in both UTF-8 and GB18030.
    const QString text = QStringLiteral("1．下列哪个是 log₂1024？\r\n\tA．10　B．€ \U0001F600");
    const QByteArray bytes = rtl::encodeText(text, encoding, byteOrderMark);
    QVERIFY(bytes.startsWith(start));
    const std::optional<rtl::DetectedText> detected = rtl::decodeDetected(bytes);
    QVERIFY(detected);
    // The mark must not come back as a character in front of the text; it is reported separately.
    QCOMPARE(detected->text, text);
    QCOMPARE(detected->encoding, encoding);
    QCOMPARE(detected->byteOrderMark, byteOrderMark);
}

// Where a row is not recognised, its encoding and text only fill the columns and are not compared.
void TestTextDecoding::detection_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    // ASCII bytes read the same in GB18030, so this fixes which name such text gets.
    QTest::newRow("ascii is utf-8")
        << QByteArray("A. 1") << true << TextEncoding::Utf8 << QStringLiteral("A. 1");
    QTest::newRow("empty is utf-8") << QByteArray() << true << TextEncoding::Utf8 << QString();
    // A file with nothing but the mark is recognised, and its text is empty.
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << true << TextEncoding::Utf8
                              << QString();
    // Both valid UTF-8 and valid GBK: UTF-8 wins.
    QTest::newRow("utf-8 that is also gbk")
        << QByteArray("\xE4\xBD\xA0") << true << TextEncoding::Utf8 << QStringLiteral("你");
    // 0xB4 can only continue a UTF-8 character, never start one, so UTF-8 fails at the first byte
    // and GB18030 is next.
    QTest::newRow("gbk notepad ansi") << QByteArray("\xB4\xF0\xB0\xB8\xA3\xBA\x41") << true
                                      << TextEncoding::Gb18030 << QStringLiteral("答案：A");
    // The mark decides: these bytes would be valid GBK, but not after a UTF-8 mark.
    QTest::newRow("utf-8 bom then gbk")
        << QByteArray("\xEF\xBB\xBF\xC4\xE3") << false << TextEncoding::Utf8 << QString();
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE\x41\x00", 4) << true
                                  << TextEncoding::Utf16LE << QStringLiteral("A");
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\x00\x41", 4) << true
                                  << TextEncoding::Utf16BE << QStringLiteral("A");
    // Three bytes remain after the mark, one and a half units, so the text is refused as a whole.
    QTest::newRow("utf-16 bom, odd length")
        << QByteArray("\xFF\xFE\x41\x00\x42", 5) << false << TextEncoding::Utf8 << QString();
    // 0xFF occurs nowhere in valid UTF-8 and starts no character in GB18030.
    QTest::newRow("neither utf-8 nor gb18030")
        << QByteArray("ok\xFF\xFF") << false << TextEncoding::Utf8 << QString();
}

void TestTextDecoding::detection() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, recognised);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    const std::optional<rtl::DetectedText> detected = rtl::decodeDetected(bytes);
    QCOMPARE(detected.has_value(), recognised);
    if (!recognised)
        return;
    QCOMPARE(detected->encoding, encoding);
    QCOMPARE(detected->text, text);
}

QTEST_APPLESS_MAIN(TestTextDecoding)
#include "tst_text_decoding.moc"
