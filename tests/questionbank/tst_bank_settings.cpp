// The settings file beside the bank, as teachers' editors save it.

#include "questionbank/bank_errors.h"
#include "questionbank/bank_settings.h"
#include "runtime/text_decoding.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns the encoding name of a test row into the bytes of the file. The names have to match
// exactly, since any name not listed ends up as UTF-16BE. Both UTF-16 forms are written with a
// byte order mark, the last argument; "utf-8" and "gbk" go without one.
QByteArray encoded(const QString& text, const QByteArray& encoding) {
    if (encoding == "utf-8")
        return text.toUtf8();
    if (encoding == "utf-8 bom")
        return "\xEF\xBB\xBF" + text.toUtf8();
    if (encoding == "gbk")
        return rtl::encodeText(text, rtl::TextEncoding::Gb18030);
    return rtl::encodeText(
        text, encoding == "utf-16le" ? rtl::TextEncoding::Utf16LE : rtl::TextEncoding::Utf16BE,
        true);
}

} // namespace

class BankSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void readsThePassword_data();
    void readsThePassword();
    void missingSetting_data();
    void missingSetting();
    void missingFile();
};

void BankSettingsTest::readsThePassword_data() {
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");

    const QString plain = QStringLiteral("[bank]\nDatabasePassword=q7k2m9x4ta\n");
    // Each encoding is tried with two texts. The second also shows that commas stay part of the
    // value, where a reader such as QSettings would split it into a list.
    for (const char* encoding : {"utf-8", "utf-8 bom", "utf-16le", "utf-16be"}) {
        QTest::addRow("%s", encoding) << QByteArray(encoding) << plain << "q7k2m9x4ta";
        QTest::addRow("%s, CRLF, comma", encoding)
            << QByteArray(encoding) << "[bank]\r\nDatabasePassword=ab,cd,9\r\n"
            << "ab,cd,9";
    }
    QTest::newRow("CR only") << QByteArray("utf-8") << "[bank]\rDatabasePassword=abc\r"
                             << "abc";
    QTest::newRow("blanks around name and value")
        << QByteArray("utf-8") << "  [ bank ]  \n  DatabasePassword  =  abc  \n"
        << "abc";
    // The same name stands in a group before and in one after, both times with "no", so the right
    // answer needs a search that starts at [bank] and stops at the next group.
    QTest::newRow("other groups and comments first")
        << QByteArray("utf-8")
        << "; made by hand\n# notes\n[other]\nDatabasePassword=no\n\n[bank]\nx=1\n"
           "DatabasePassword=yes\n[later]\nDatabasePassword=no\n"
        << "yes";
    QTest::newRow("names in other case") << QByteArray("utf-8") << "[BANK]\ndatabasepassword=abc\n"
                                         << "abc";
    // Outside quotes the semicolon ends the value, and the blank in front of it goes too.
    QTest::newRow("comment after the value")
        << QByteArray("utf-8") << "[bank]\nDatabasePassword=abc ; the sample\n"
        << "abc";
    // The quotes themselves are dropped and what stands between them is kept as it is.
    QTest::newRow("value in quotes keeps blanks and ;")
        << QByteArray("utf-8") << "[bank]\nDatabasePassword=\" a;b \"\n"
        << " a;b ";
    QTest::newRow("Chinese value") << QByteArray("utf-16le") << "[bank]\nDatabasePassword=题库\n"
                                   << "题库";
    // There is no mark in this file, so the encoding has to be told from the bytes alone.
    QTest::newRow("GBK (Notepad's ANSI), Chinese comment and value")
        << QByteArray("gbk") << "; 题库密码\r\n[bank]\r\nDatabasePassword=题库\r\n"
        << "题库";
    // A setting that is present but empty is a valid answer and differs from a missing one, which
    // throws.
    QTest::newRow("empty value") << QByteArray("utf-8") << "[bank]\nDatabasePassword=\n"
                                 << "";
    QTest::newRow("no line end") << QByteArray("utf-8") << "[bank]\nDatabasePassword=abc"
                                 << "abc";
}

void BankSettingsTest::readsThePassword() {
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QFETCH(QString, password);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = questionbank::settingsFileIn(dir.path());
    // Pins the name of the file that the program looks for in the bank's folder.
    QCOMPARE(file, dir.filePath(QStringLiteral("data.ini")));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(encoded(text, encoding));
    // Closing flushes QFile's buffer; without it the read below could find an empty or partial
    // file.
    out.close();
    QCOMPARE(questionbank::readDatabasePassword(file), password);
}

void BankSettingsTest::missingSetting_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << "";
    QTest::newRow("setting in another group") << "[other]\nDatabasePassword=abc\n";
    // A line above the first group header does not belong to the group that follows it.
    QTest::newRow("setting before any group") << "DatabasePassword=abc\n[bank]\n";
    QTest::newRow("commented out") << "[bank]\n;DatabasePassword=abc\n";
    // Without the equals sign this is no setting at all, unlike the empty value that
    // readsThePassword accepts.
    QTest::newRow("name without =") << "[bank]\nDatabasePassword\n";
    QTest::newRow("other name") << "[bank]\nPassword=abc\n";
}

// Hands the bytes over directly, without a file on disk; the file name is passed along so that the
// message can mention it.
void BankSettingsTest::missingSetting() {
    QFETCH(QString, text);
    try {
        questionbank::databasePasswordIn(text.toUtf8(), QStringLiteral("data.ini"));
        // Reached only when the call returned without throwing. An exception of another type is
        // not caught here and fails the test as well.
        QFAIL("a missing setting was not reported");
    } catch (const questionbank::PasswordSettingMissing& e) {
        QVERIFY2(e.text().contains(QStringLiteral("DatabasePassword")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QStringLiteral("data.ini")), qPrintable(e.text()));
    }
}

void BankSettingsTest::missingFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = questionbank::settingsFileIn(dir.path());
    QVERIFY_THROWS_EXCEPTION(questionbank::SettingsFileMissing,
                             questionbank::readDatabasePassword(file));
    // Has to come after the first check, which needs the path to be unused. From here on something
    // exists under that name, yet the same exception is expected.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data.ini"))); // a folder is no file
    QVERIFY_THROWS_EXCEPTION(questionbank::SettingsFileMissing,
                             questionbank::readDatabasePassword(file));
}

QTEST_GUILESS_MAIN(BankSettingsTest)
#include "tst_bank_settings.moc"
