// The iconv the Windows build gives libmdb, tested on every system.
#include <iconv.h>

#include <QByteArray>
#include <QTest>
#include <cerrno>

namespace {

// What one iconv call did. consumed is the number of input bytes read, which on an error is the
// offset where the conversion stopped.
struct Outcome {
    QByteArray output;
    int consumed = 0;
    int error = 0; // errno when the call failed, 0 when it succeeded
};

// Makes a single iconv call with room bytes of output space. It returns a value, so QCOMPARE,
// which uses a plain return, cannot be used here; a broken call ends the program through qFatal
// instead.
Outcome convert(const char* to, const char* from, const QByteArray& input, int room = 256) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        qFatal("cannot open %s -> %s", from, to);
    QByteArray buffer(room, '\0');
    // iconv takes pointers to non-const data, so it works on a copy; data() detaches it and the
    // caller's bytes stay untouched.
    QByteArray in = input;
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = buffer.data();
    size_t outLeft = size_t(room);
    errno = 0;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    Outcome o;
    // errno means something only if the call returned -1. It is read at once, before another call
    // can change it.
    o.error = rc == size_t(-1) ? errno : 0;
    o.consumed = int(inPtr - in.data());
    // Only the bytes that were written are kept, not the zero padding behind them.
    o.output = buffer.left(int(outPtr - buffer.data()));
    // iconv moves each pointer and lowers its count together. For example, 3 of 6 bytes read must
    // leave inLeft at 3.
    if (size_t(o.consumed) + inLeft != size_t(in.size()) ||
        size_t(o.output.size()) + outLeft != size_t(room))
        qFatal("pointers and counts disagree");
    iconv_close(cd);
    return o;
}

// Low byte first, without a byte order mark: "a" becomes 61 00. A character beyond U+FFFF is two
// QChars in Qt and so gives four bytes.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class TestIconv : public QObject {
    Q_OBJECT
private slots:
    void converts_data();
    void converts();
    void stopsAtBadInput_data();
    void stopsAtBadInput();
    void fullOutputLeavesTheRestUnread();
    void unknownNamesAreRefused();
};

void TestIconv::converts_data() {
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QString chinese = QStringLiteral("澄岫：第 1 题「选择」");
    // Two characters that need surrogate pairs and one that does not: 10 bytes in UTF-16, 9 in
    // UTF-8.
    const QString beyondBmp = QStringLiteral("𠀀𝄞a");
    QTest::newRow("Chinese UTF-8 to UCS-2LE")
        << QByteArray("UCS-2LE") << QByteArray("UTF-8") << chinese.toUtf8() << utf16le(chinese);
    QTest::newRow("Chinese UCS-2LE to UTF-8")
        << QByteArray("UTF-8") << QByteArray("UCS-2LE") << utf16le(chinese) << chinese.toUtf8();
    QTest::newRow("surrogate pairs to UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-16LE")
                                              << utf16le(beyondBmp) << beyondBmp.toUtf8();
    // The names are written in lower case and without a hyphen, so this case also checks that
    // iconv_open accepts such spellings.
    QTest::newRow("UTF-8 to surrogate pairs")
        << QByteArray("utf-16le") << QByteArray("utf8") << beyondBmp.toUtf8() << utf16le(beyondBmp);
    // Byte 81 has no character in Windows-1252 and is expected to pass through as U+0081, while 80
    // becomes the euro sign.
    QTest::newRow("Windows-1252 to UTF-8")
        << QByteArray("UTF-8") << QByteArray("CP1252") << QByteArray("Caf\xE9 \x80\x96\x9F\x81")
        << QStringLiteral("Café €–Ÿ\u0081").toUtf8();
    QTest::newRow("UTF-8 to Windows-1252")
        << QByteArray("WINDOWS-1252") << QByteArray("UTF-8") << QStringLiteral("Café €–Ÿ").toUtf8()
        << QByteArray("Caf\xE9 \x80\x96\x9F");
    // Here byte 80 stays U+0080; treating Latin-1 as Windows-1252 would turn it into the euro
    // sign.
    QTest::newRow("Latin-1 to UTF-8")
        << QByteArray("UTF-8") << QByteArray("ISO-8859-1") << QByteArray("\x80\xFF")
        << QStringLiteral("\u0080ÿ").toUtf8();
    // Empty input is a success that reads and writes nothing.
    QTest::newRow("empty") << QByteArray("UTF-8") << QByteArray("UCS-2LE") << QByteArray()
                           << QByteArray();
}

void TestIconv::converts() {
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const Outcome o = convert(to.constData(), from.constData(), input);
    QCOMPARE(o.error, 0);
    // Success also means that all input was read, not just that no error came back.
    QCOMPARE(o.consumed, input.size());
    QCOMPARE(o.output, expected);
}

// Bad input stops the conversion at the first byte of the bad character, with
// everything before it converted: libmdb puts a '?' there and goes on.
void TestIconv::stopsAtBadInput_data() {
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("consumed");
    QTest::addColumn<int>("error");

    // Three bytes long in UTF-8, so an error right after it is reported at offset 3.
    const QByteArray cheng = QStringLiteral("澄").toUtf8();
    QTest::newRow("overlong UTF-8")
        << QByteArray("UCS-2LE") << QByteArray("UTF-8") << cheng + "\xC0\x80" << 3 << EILSEQ;
    // A valid character follows the bad byte and must stay unread; the conversion may not skip
    // ahead to it.
    QTest::newRow("stray continuation byte")
        << QByteArray("UCS-2LE") << QByteArray("UTF-8") << cheng + "\x80" + cheng << 3 << EILSEQ;
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 may not contain.
    QTest::newRow("encoded surrogate") << QByteArray("UCS-2LE") << QByteArray("UTF-8")
                                       << QByteArray("a\xED\xA0\x80") << 1 << EILSEQ;
    // These bytes would decode to U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF") << QByteArray("UCS-2LE") << QByteArray("UTF-8")
                                     << QByteArray("\xF4\x90\x80\x80") << 0 << EILSEQ;
    // EINVAL means that the input ends inside a character which more bytes could complete; EILSEQ
    // means that no further input could make it valid.
    QTest::newRow("UTF-8 cut short")
        << QByteArray("UCS-2LE") << QByteArray("UTF-8") << cheng + cheng.left(2) << 3 << EINVAL;
    // The length is given because the text contains zero bytes; without it QByteArray would stop
    // at the first one.
    QTest::newRow("lone low surrogate") << QByteArray("UTF-8") << QByteArray("UCS-2LE")
                                        << QByteArray("a\0\x00\xDC", 4) << 2 << EILSEQ;
    // The literal is split because the letter a is a hex digit and would otherwise be read as part
    // of the escape before it. The high surrogate is at fault, so nothing is consumed.
    QTest::newRow("high surrogate without low") << QByteArray("UTF-8") << QByteArray("UCS-2LE")
                                                << QByteArray("\x00\xD8"
                                                              "a\0",
                                                              4)
                                                << 0 << EILSEQ;
    // Here the missing half could still follow, so it counts as incomplete and not as invalid.
    QTest::newRow("high surrogate at the end") << QByteArray("UTF-8") << QByteArray("UCS-2LE")
                                               << QByteArray("a\0\x00\xD8", 4) << 2 << EINVAL;
    QTest::newRow("odd byte count")
        << QByteArray("UTF-8") << QByteArray("UCS-2LE") << QByteArray("a\0b", 3) << 2 << EINVAL;
    // The input is valid, but the target has no byte for the character. This too is reported as
    // EILSEQ, after the two letters before it.
    QTest::newRow("Chinese has no Windows-1252 byte")
        << QByteArray("CP1252") << QByteArray("UTF-8") << "ok" + cheng << 2 << EILSEQ;
}

void TestIconv::stopsAtBadInput() {
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, input);
    QFETCH(int, consumed);
    QFETCH(int, error);
    const Outcome o = convert(to.constData(), from.constData(), input);
    QCOMPARE(o.error, error);
    QCOMPARE(o.consumed, consumed);
}

void TestIconv::fullOutputLeavesTheRestUnread() {
    // Room for one and a half characters: one is written, the next waits.
    const Outcome o = convert("UCS-2LE", "UTF-8", QStringLiteral("题库").toUtf8(), 3);
    QCOMPARE(o.error, E2BIG);
    // Only the first character, 3 of 6 bytes, counts as read, so a caller could go on from there
    // with a new buffer. The odd third output byte stays unused.
    QCOMPARE(o.consumed, 3);
    QCOMPARE(o.output, utf16le(QStringLiteral("题")));
}

void TestIconv::unknownNamesAreRefused() {
    errno = 0;
    // An encoding that this iconv does not offer is refused on opening, with EINVAL. A null name
    // must be refused as well, not read.
    QCOMPARE(iconv_open("GBK", "UTF-8"), reinterpret_cast<iconv_t>(-1));
    QCOMPARE(errno, EINVAL);
    QCOMPARE(iconv_open("UTF-8", nullptr), reinterpret_cast<iconv_t>(-1));
}

// No application object is created, as the tests need only iconv and Qt's value classes.
QTEST_APPLESS_MAIN(TestIconv)
#include "tst_iconv.moc"
