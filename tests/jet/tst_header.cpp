/*
 * Checks how jet::parseHeader() takes version, page size, encoding key and password from the first
 * page, and how passwordMatches() judges a password. The pages come from Access samples, from two
 * builders that lay out the bytes by hand, and from jet::createDatabase(), so reader and writer
 * are not merely tested against each other. Malformed starts must raise a Format error. The RC4
 * routine under the header and page encoding is checked on its own as well.
 */
#include "database/jet/error.h"
#include "database/jet/header.h"
#include "database/jet/writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>

namespace {

// Returns the path even when no such file exists, so accessFiles() has to check before reading.
QString sharedFile(const QString& name) {
    return QStringLiteral(CHENGXIU_SHARED_TESTDATA) + QLatin1Char('/') + name;
}

QByteArray readStart(const QString& path, int length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(length);
}

// Both page builders use this key to encode the block that starts at 0x18.
const QByteArray headerKey = QByteArray::fromHex("c7da396b");

// A Jet 4 page 0 put together by hand: the given password masked with the
// creation date, the block from 0x18 encoded.
QByteArray handMadeJet4Page(const QString& password, double created, quint32 encodingKey = 0) {
    QByteArray page(4096, '\0');
    page[1] = 1;
    std::memcpy(page.data() + 4, "Standard Jet DB", 15);
    page[0x14] = 1;
    // This field, the password at 0x42 and the date at 0x72 lie inside the block encoded at the
    // end, so they must be written before that step.
    qToLittleEndian<quint32>(encodingKey, page.data() + 0x3e);
    qToLittleEndian<double>(created, page.data() + 0x72);
    // The conversion drops the fraction toward zero: 44532.65 becomes 44532, whose mask bytes are
    // f4 ad 00 00, and -3.75 becomes -3, giving fd ff ff ff.
    qint32 days = qint32(created);
    uchar mask[4];
    qToLittleEndian<qint32>(days, mask);
    // Fills 40 bytes, twenty UTF-16 units with the low byte first. Places past the password's end
    // count as zero and so hold the bare mask. With the mask f4 ad 00 00, a leading 'k' (6b 00) is
    // stored as 9f ad.
    for (int i = 0; i < 40; ++i) {
        const int ch = i / 2 < password.size() ? password.at(i / 2).unicode() : 0;
        const uchar b = uchar(i % 2 == 0 ? ch & 0xff : ch >> 8);
        page[0x42 + i] = char(b ^ mask[i % 4]);
    }
    // Encoding covers 0x18 to 0x97. The signature and the version byte at 0x14 lie before it and
    // stay plain.
    jet::rc4Apply(headerKey, page.data() + 0x18, 128);
    return page;
}

// A Jet 3 page 0: the password in 8-bit characters, no date mask, 126
// encoded bytes.
QByteArray handMadeJet3Page(const QByteArray& password) {
    QByteArray page(2048, '\0');
    page[1] = 1;
    std::memcpy(page.data() + 4, "Standard Jet DB", 15);
    // The copy has no bound of its own, so callers must pass a password that fits the field; the
    // longest used here has 20 bytes. The version byte at 0x14 keeps the zero it was filled with,
    // which the test expects back as version 0.
    std::memcpy(page.data() + 0x42, password.constData(), size_t(password.size()));
    jet::rc4Apply(headerKey, page.data() + 0x18, 126);
    return page;
}

} // namespace

// The test functions share no members, so each builds or reads its own header and none depends on
// another having run.
class TestHeader : public QObject {
    Q_OBJECT

private slots:
    void accessFiles_data();
    void accessFiles();
    void handMadePassword_data();
    void handMadePassword();
    void jet3Password_data();
    void jet3Password();
    void writerPassword_data();
    void writerPassword();
    void passwordMatching_data();
    void passwordMatching();
    void rejectsGarbage_data();
    void rejectsGarbage();
    void rc4KnownAnswer();
    void pageEncoding();
};

void TestHeader::accessFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("pageSize");

    QTest::newRow("Access 2000") << "DateTestDatabase.mdb" << 1 << 4096;
    QTest::newRow("Access 97") << "nwind.mdb" << 0 << 2048;
}

void TestHeader::accessFiles() {
    QFETCH(QString, file);
    QFETCH(int, version);
    QFETCH(int, pageSize);

    const QString path = sharedFile(file);
    if (!QFile::exists(path))
        QSKIP("the shared Access sample files are not in this checkout");

    // 4096 bytes hold the first page of either format; for the 2048-byte pages of nwind.mdb that
    // is two pages.
    const jet::FileHeader header = jet::parseHeader(readStart(path, 4096));
    QCOMPARE(header.version, version);
    QCOMPARE(header.pageSize, pageSize);
    QCOMPARE(header.encodingKey, 0u);
    QCOMPARE(header.password, QString());
    QVERIFY(jet::passwordMatches(header, QString()));
    // A file without a password accepts whatever is given.
    QVERIFY(jet::passwordMatches(header, QStringLiteral("anything")));
}

void TestHeader::handMadePassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<double>("created");

    QTest::newRow("none") << QString() << 44532.650103831016;
    QTest::newRow("ten characters") << QStringLiteral("k3x9q2m7ab") << 44532.650103831016;
    QTest::newRow("twenty characters") << QStringLiteral("abcdefghijklmnopqrst") << 36526.5;
    QTest::newRow("Chinese") << QStringLiteral("澄岫密码") << 40000.25;
    // A negative date checks the truncation: rounding down to -4 instead of -3 would change the
    // mask and garble the password.
    QTest::newRow("date before 1899") << QStringLiteral("x") << -3.75;
}

void TestHeader::handMadePassword() {
    QFETCH(QString, password);
    QFETCH(double, created);

    // The nonzero encoding key makes sure that this field is decoded too, and not just found to be
    // zero.
    const jet::FileHeader header = jet::parseHeader(handMadeJet4Page(password, created, 0x1234));
    QCOMPARE(header.version, 1);
    QCOMPARE(header.password, password);
    QCOMPARE(header.encodingKey, 0x1234u);
}

void TestHeader::jet3Password_data() {
    QTest::addColumn<QByteArray>("password");

    QTest::newRow("none") << QByteArray();
    QTest::newRow("short") << QByteArray("secret");
    QTest::newRow("twenty characters") << QByteArray("ABCDEFGHIJKLMNOPQRST");
}

void TestHeader::jet3Password() {
    QFETCH(QByteArray, password);

    const jet::FileHeader header = jet::parseHeader(handMadeJet3Page(password));
    QCOMPARE(header.version, 0);
    QCOMPARE(header.pageSize, 2048);
    QCOMPARE(header.password, QString::fromLatin1(password));
}

void TestHeader::writerPassword_data() {
    QTest::addColumn<QString>("password");

    QTest::newRow("none") << QString();
    QTest::newRow("bank style") << QStringLiteral("a1b2c3d4e5");
    QTest::newRow("one character") << QStringLiteral("Z");
    QTest::newRow("twenty characters") << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
}

void TestHeader::writerPassword() {
    QFETCH(QString, password);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bank.mdb"));
    jet::TableDefinition table;
    table.name = QStringLiteral("UserInfo");
    table.columns = {{QStringLiteral("userid"), jet::ColumnType::LongInteger, 0}};
    jet::createDatabase(path, {table}, password);

    // The header is read back from the finished file, so this covers what the writer stored and
    // not what it was asked to store.
    const jet::FileHeader header = jet::parseHeader(readStart(path, 4096));
    QCOMPARE(header.version, 1);
    QCOMPARE(header.pageSize, 4096);
    QCOMPARE(header.encodingKey, 0u);
    QCOMPARE(header.password, password);
    QVERIFY(jet::passwordMatches(header, password));
    // These refusals hold only for a protected file, since an empty stored password matches
    // anything.
    if (!password.isEmpty()) {
        QVERIFY(!jet::passwordMatches(header, QString()));
        // Picks the letter case the password does not have: "a1b2c3d4e5" is tried as "A1B2C3D4E5"
        // and "Z" as "z". A new data row needs at least one letter, or both forms would be equal
        // and the check would fail.
        QVERIFY(!jet::passwordMatches(header, password.toLower() == password ? password.toUpper()
                                                                             : password.toLower()));
        QVERIFY(!jet::passwordMatches(header, password + QLatin1Char('x')));
    }
}

void TestHeader::passwordMatching_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("matches");

    QTest::newRow("no password, none given") << QString() << QString() << true;
    QTest::newRow("no password, some given") << QString() << "abc" << true;
    QTest::newRow("exact") << "abc123"
                           << "abc123" << true;
    QTest::newRow("other letter case") << "abc123"
                                       << "ABC123" << false;
    QTest::newRow("none given") << "abc123" << QString() << false;
    QTest::newRow("prefix") << "abc123"
                            << "abc12" << false;
    QTest::newRow("longer") << "abc123"
                            << "abc1234" << false;
}

void TestHeader::passwordMatching() {
    QFETCH(QString, stored);
    QFETCH(QString, given);
    QFETCH(bool, matches);

    // The header is filled in directly, so this tests the comparison without any decoding.
    jet::FileHeader header;
    header.version = 1;
    header.password = stored;
    QCOMPARE(jet::passwordMatches(header, given), matches);
}

void TestHeader::rejectsGarbage_data() {
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    // The explicit length is needed because of the zero bytes at the front. 4 + 15 = 19 bytes end
    // just before the version byte at offset 20.
    QTest::newRow("short") << QByteArray("\0\1\0\0Standard Jet DB", 19);
    QTest::newRow("zeros") << QByteArray(4096, '\0');
    QTest::newRow("text") << QByteArray(4096, 'a');
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    png.resize(4096);
    QTest::newRow("picture") << png;
    QByteArray future = handMadeJet4Page(QString(), 1.0);
    // The version byte is outside the encoded block and can be changed in place. The rest of the
    // page is well formed, so the version alone must cause the refusal.
    future[0x14] = char(0x42);
    QTest::newRow("unknown version") << future;
    // 100 bytes end inside the password field, which runs from 66 to 105, and before the creation
    // date at 114.
    QByteArray truncated = handMadeJet4Page(QString(), 1.0).left(100);
    QTest::newRow("header cut off") << truncated;
}

void TestHeader::rejectsGarbage() {
    QFETCH(QByteArray, bytes);

    try {
        jet::parseHeader(bytes);
        QFAIL("garbage was taken for an Access header");
    } catch (const jet::Error& e) {
        QCOMPARE(e.kind(), jet::Error::Kind::Format);
        QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
    }
}

void TestHeader::rc4KnownAnswer() {
    // Published test vector: key "Key", plaintext "Plaintext".
    QByteArray data("Plaintext");
    jet::rc4Apply(QByteArray("Key"), data.data(), data.size());
    QCOMPARE(data.toHex(), QByteArray("bbf316e8d940af0ad3"));
    // RC4 is its own inverse, so the same call on the result restores the plaintext.
    jet::rc4Apply(QByteArray("Key"), data.data(), data.size());
    QCOMPARE(data, QByteArray("Plaintext"));
}

void TestHeader::pageEncoding() {
    QByteArray page(4096, '\0');
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i * 7);
    const QByteArray original = page;

    // An encoding key of 0 leaves the page as it is, and so does page number 0 in the next call,
    // whatever the key.
    jet::applyPageEncoding(0, 5, page.data(), page.size());
    QCOMPARE(page, original);
    jet::applyPageEncoding(0x12345678, 0, page.data(), page.size());
    QCOMPARE(page, original);

    jet::applyPageEncoding(0x12345678, 5, page.data(), page.size());
    QVERIFY(page != original);
    // The key of page n is the encoding key XOR n, little-endian.
    QByteArray expected = original;
    // 0x12345678 XOR 5 is 0x1234567d, which in little-endian order is 7d 56 34 12.
    jet::rc4Apply(QByteArray::fromHex("7d563412"), expected.data(), expected.size());
    QCOMPARE(page, expected);
    // Encoding and decoding are the same operation, so a second call must bring back the original
    // page.
    jet::applyPageEncoding(0x12345678, 5, page.data(), page.size());
    QCOMPARE(page, original);
}

QTEST_GUILESS_MAIN(TestHeader)
#include "tst_header.moc"
