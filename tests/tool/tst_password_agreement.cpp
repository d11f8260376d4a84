// The bank tool and the program agree on the database password: every
// password "build" accepts, the program connects with; one the program could
// not use, "build" refuses without leaving a file. Both read data.ini alike,
// and a bank built where there is no data.ini comes with one that opens it.

#include "support_tool.h"

#include "questionbank/bank_connection.h"
#include "questionbank/bank_settings.h"
#include "questionbank/password_rule.h"
#include "runtime/text_decoding.h"
#include "tests/testbanks/test_banks.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Builds small banks with the tool and opens them with the program's own functions, so that a
// difference between the two in reading, storing or passing on a password shows up as a failed
// connection. The usual path is a source folder and perhaps a password file, then build into out/,
// then readDatabasePassword() and openBank() on the result, then a reading command of the tool on
// the same bank. Two build helpers share these fixed places: one hands over a password in a file,
// the other takes whatever options a test gives. Where data.ini is written by a test, its moment
// matters, because a build without password options takes the password from a data.ini already
// there. Each data row has a temporary folder of its own.
class TestPasswordAgreement : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* temp_ = nullptr;
    QString path(const QString& name) const { return temp_->filePath(name); }

    // Builds out/data.dat from a small question folder with the password
    // taken from a password file.
    ToolRun build(const QString& password) {
        // The source and out folders are made here, so a test can call this first. The password
        // goes in as UTF-8 with a line end, which must not become part of it, while blanks at
        // either end must: the row " a = b " opens later only if both hold.
        writeQuestionFolder(path(QStringLiteral("source")), 3);
        QDir().mkpath(path(QStringLiteral("out")));
        writeFile(path(QStringLiteral("password.txt")), password.toUtf8() + "\n");
        return runTool({QStringLiteral("build"), path(QStringLiteral("source")),
                        QStringLiteral("-o"), path(QStringLiteral("out/data.dat")),
                        QStringLiteral("--password-file"), path(QStringLiteral("password.txt"))});
    }

    // Sorted by name, hidden files included. An out folder that is missing looks the same as an
    // empty one.
    QStringList entriesOfOut() const {
        return QDir(path(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // Builds out/data.dat from a small question folder with the given options.
    ToolRun buildWith(const QStringList& options) {
        // Can be called again in the same test: making a folder that exists already is no error.
        // Without --password-file or --no-password in the options, a data.ini in out/ decides
        // about the password.
        writeQuestionFolder(path(QStringLiteral("source")), 3);
        QDir().mkpath(path(QStringLiteral("out")));
        return runTool(QStringList{QStringLiteral("build"), path(QStringLiteral("source")),
                                   QStringLiteral("-o"), path(QStringLiteral("out/data.dat"))} +
                       options);
    }

    // Whether the program, given this password, connects to out/data.dat.
    static bool programConnects(const QString& folder, const QString& password) {
        // An exception and a connection that is not open both count as "no". Since other failures
        // look the same as a wrong password, a test that expects false should also show that the
        // right password connects to the same bank. Callers pass the folder with its trailing
        // slash.
        try {
            return questionbank::openBank(questionbank::bankFileIn(folder), password)->connected();
        } catch (const std::exception&) {
            return false;
        }
    }

private slots:
    void init() { temp_ = new QTemporaryDir; }
    void cleanup() { delete temp_; }

    // The table does not say which passwords are usable; the test asks passwordProblem() for that.
    // The point is agreement between the two sides, so a change of the rule needs no change here.
    // 20 and 21 characters stand on neighbouring lengths to try a limit.
    void buildAcceptsWhatTheProgramCanUse_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("letters and digits") << "q7k2m9x4ta";
        QTest::newRow("none") << "";
        QTest::newRow("commas") << "a,b,c";
        QTest::newRow("blanks and =") << " a = b ";
        QTest::newRow("Chinese") << "题库密码";
        QTest::newRow("20 characters") << QString(20, QLatin1Char('p'));
        QTest::newRow("21 characters") << QString(21, QLatin1Char('p'));
        QTest::newRow("semicolon") << "abc;def";
        // In a connection string a semicolon ends one setting and starts the next, so a password
        // pasted in as it is would bring a second Data Source along.
        QTest::newRow("connection string inside") << "x;Data Source=elsewhere.dat";
        QTest::newRow("tab") << "abc\tdef";
    }
    void buildAcceptsWhatTheProgramCanUse() {
        QFETCH(QString, password);
        const bool usable =
            questionbank::passwordProblem(password) == questionbank::PasswordProblem::None;
        const ToolRun run = build(password);
        const QString bank = path(QStringLiteral("out/data.dat"));
        // A refusal has to name the password and say that the program could not use it, and must
        // leave out/ without even a hidden file.
        if (!usable) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errText().contains(QStringLiteral("密码")), qPrintable(run.errText()));
            QVERIFY2(run.errText().contains(QStringLiteral("程序无法")), qPrintable(run.errText()));
            QVERIFY(QDir(path(QStringLiteral("out")))
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
            return;
        }
        QCOMPARE(run.exitCode, 0);

        // The program: the setting in data.ini, then the connection it makes.
        const QString folder = path(QStringLiteral("out/"));
        // Build was given a password file and leaves no data.ini, so the test writes one. It is
        // needed by the program's reading below and by the info command, which gets no password
        // option.
        testbanks::writeSettingsFile(folder, password);
        const QString setting =
            questionbank::readDatabasePassword(questionbank::settingsFileIn(folder));
        QCOMPARE(setting, password);
        // Connects with the setting as read back, not with the table's password, so that the whole
        // way from data.ini to the bank is tried.
        const auto connection = questionbank::openBank(questionbank::bankFileIn(folder), setting);
        QVERIFY(connection->connected());

        // The tool reads the same setting.
        const ToolRun info = runTool({QStringLiteral("info"), bank});
        QVERIFY2(info.exitCode == 0, qPrintable(info.errText()));
    }

    // The same setting in different encodings. The comma matters because QSettings, for one, reads
    // an unquoted comma in an INI value as a list separator; k3,v9,q2 must arrive in one piece.
    void settingsFileForms_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("password");
        const QString comma = QStringLiteral("k3,v9,q2");
        const QString text = QStringLiteral("[bank]\r\nDatabasePassword=%1\r\n");
        QTest::newRow("comma") << text.arg(comma).toUtf8() << comma;
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.arg(comma).toUtf8() << comma;
        QTest::newRow("UTF-16 LE (Notepad's Unicode)")
            << rtl::encodeText(text.arg(comma), rtl::TextEncoding::Utf16LE, true) << comma;
        QTest::newRow("UTF-16 BE") << rtl::encodeText(text.arg(QStringLiteral("q7k2m9x4ta")),
                                                      rtl::TextEncoding::Utf16BE, true)
                                   << "q7k2m9x4ta";
    }
    // The password in the table is what the bank is built with, and ini is what the tool then has
    // to read it from.
    void settingsFileForms() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, password);
        QCOMPARE(build(password).exitCode, 0);
        // Written after the build, so these bytes only serve the reading commands. None of them
        // gets a password option, so each opens the bank through this file or not at all.
        writeFile(path(QStringLiteral("out/data.ini")), ini);
        for (const char* command : {"info", "list", "progress"}) {
            const ToolRun run =
                runTool({QString::fromLatin1(command), path(QStringLiteral("out/data.dat"))});
            // The inner parentheses are needed: they make ": " + errText() a QString first.
            // Without them two C strings would be added, which does not compile.
            QVERIFY2(run.exitCode == 0, qPrintable(command + (": " + run.errText())));
        }
    }

    // Without a password file and without data.ini the bank gets a new
    // password, and data.ini beside it that the program reads as it stands.
    void newPasswordComesWithItsSettingsFile() {
        // No options and an empty out folder: nothing supplies a password, so the tool has to make
        // one.
        const ToolRun run = buildWith({});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QCOMPARE(entriesOfOut(),
                 (QStringList{QStringLiteral("data.dat"), QStringLiteral("data.ini")}));
        const QByteArray ini = readFile(path(QStringLiteral("out/data.ini")));
        // Fixes the file to the byte: the group, one setting with ten lower-case letters or
        // digits, CRLF after both. fromLatin1 below turns each byte into one character, so a byte
        // order mark would stand before "[bank]" and fail the match.
        static const QRegularExpression form(
            QStringLiteral("^\\[bank\\]\r\nDatabasePassword=([a-z0-9]{10})\r\n$"));
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(ini));
        QVERIFY2(match.hasMatch(), ini.constData());
        const QString password = match.captured(1);
        // Both streams are searched, as a password in console output could end up in a log or a
        // screenshot. toLatin1 loses nothing, since the pattern allows only a-z and 0-9.
        QVERIFY2(!run.out.contains(password.toLatin1()) && !run.err.contains(password.toLatin1()),
                 "the new password was printed");
        QVERIFY2(run.outText().contains(QStringLiteral("data.ini")), qPrintable(run.outText()));

        const QString folder = path(QStringLiteral("out/"));
        QCOMPARE(questionbank::readDatabasePassword(questionbank::settingsFileIn(folder)),
                 password);
        QVERIFY(programConnects(folder, password));
        // Without this check a bank that opens with any password, or has none, would pass the line
        // above.
        QVERIFY(!programConnects(folder, QString()));
        const ToolRun info =
            runTool({QStringLiteral("info"), path(QStringLiteral("out/data.dat"))});
        QVERIFY2(info.exitCode == 0, qPrintable(info.errText()));

        // Into a folder that is not there: the folder is named, nothing made.
        const ToolRun missing =
            runTool({QStringLiteral("build"), path(QStringLiteral("source")), QStringLiteral("-o"),
                     path(QStringLiteral("absent/data.dat"))});
        // The source folder exists from the build above, so the missing target folder is the only
        // fault.
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.errText().contains(QStringLiteral("absent 不存在")),
                 qPrintable(missing.errText()));

        // Another bank gets another password.
        QVERIFY(QFile::remove(path(QStringLiteral("out/data.dat"))));
        // The settings file has to go as well: left in place, it would supply the old password
        // again and the two files would be equal.
        QVERIFY(QFile::remove(path(QStringLiteral("out/data.ini"))));
        QCOMPARE(buildWith({}).exitCode, 0);
        // The form of the file is fixed apart from the ten characters, so comparing the whole
        // files compares the passwords.
        QVERIFY(readFile(path(QStringLiteral("out/data.ini"))) != ini);
    }

    // data.ini already beside the bank gives the password and is left alone.
    void settingsFileBesideIsKept() {
        // Made here because data.ini must be in place before buildWith(), which would otherwise be
        // the one to create the folder.
        QDir().mkpath(path(QStringLiteral("out")));
        // The comment line is there on purpose: a tool that read the setting and wrote the file
        // anew would most likely lose it, and the comparison of bytes below would show that.
        const QByteArray ini = "; ours\r\n[bank]\r\nDatabasePassword=k3v9q2m7za\r\n";
        writeFile(path(QStringLiteral("out/data.ini")), ini);
        QCOMPARE(buildWith({}).exitCode, 0);
        QCOMPARE(readFile(path(QStringLiteral("out/data.ini"))), ini);
        QVERIFY(programConnects(path(QStringLiteral("out/")), QStringLiteral("k3v9q2m7za")));
    }

    void noPasswordOnlyWhenAsked() {
        const ToolRun run = buildWith({QStringLiteral("--no-password")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QCOMPARE(entriesOfOut(), QStringList{QStringLiteral("data.dat")});
        // Connecting with an empty password proves that the bank really has none, beyond the
        // missing data.ini.
        QVERIFY(programConnects(path(QStringLiteral("out/")), QString()));
        QVERIFY2(run.outText().contains(QStringLiteral("没有数据库密码")),
                 qPrintable(run.outText()));

        // The password in the file is a good one, and --force keeps the bank already in out/ from
        // being the reason to refuse. What remains is the contradiction between the two options,
        // which is a usage error with exit code 2.
        writeFile(path(QStringLiteral("password.txt")), "q7k2m9x4ta\n");
        const ToolRun both =
            buildWith({QStringLiteral("--no-password"), QStringLiteral("--force"),
                       QStringLiteral("--password-file"), path(QStringLiteral("password.txt"))});
        QCOMPARE(both.exitCode, 2);
    }

    // --password-file takes a data.ini as well as a file holding the password
    // alone; either way no data.ini is written beside the bank.
    void passwordFileForms_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("password"); // empty: refused
        QTest::newRow("password alone") << QByteArray("q7k2m9x4ta\r\n") << "q7k2m9x4ta";
        // No line end at all here, and a byte order mark that must not become the first character
        // of the password.
        QTest::newRow("password alone, UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBFq7k2m9x4ta") << "q7k2m9x4ta";
        // An equals sign alone does not make the file a data.ini: the whole line is the password.
        QTest::newRow("password alone with = in it") << QByteArray("a=b\n") << "a=b";
        QTest::newRow("data.ini") << QByteArray("[bank]\r\nDatabasePassword=k3v9q2m7za\r\n")
                                  << "k3v9q2m7za";
        // Several rules at once: the setting in [other] is passed over, the group and the key
        // match whatever their case, blanks around "=" are dropped, and so is the comment after
        // the value. Reading the first DatabasePassword found would give "wrong".
        QTest::newRow("data.ini, other group and comment first")
            << QByteArray("; made by hand\n[other]\nDatabasePassword=wrong\n[Bank]\n"
                          "databasepassword = k3v9q2m7za ; ours\n")
            << "k3v9q2m7za";
        QTest::newRow("data.ini in Notepad's Unicode")
            << rtl::encodeText(QStringLiteral("[bank]\r\nDatabasePassword=题库k3\r\n"),
                               rtl::TextEncoding::Utf16LE, true)
            << "题库k3";
        // It has the [bank] group but not the key. It must be refused as a settings file without
        // the setting, not taken as a file whose text is the password.
        QTest::newRow("data.ini without the setting")
            << QByteArray("[bank]\r\nPassword=k3v9q2m7za\r\n") << "";
    }
    void passwordFileForms() {
        QFETCH(QByteArray, file);
        QFETCH(QString, password);
        writeFile(path(QStringLiteral("given.ini")), file);
        const ToolRun run =
            buildWith({QStringLiteral("--password-file"), path(QStringLiteral("given.ini"))});
        if (password.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errText().contains(QStringLiteral("没有数据库密码设置")),
                     qPrintable(run.errText()));
            QVERIFY(entriesOfOut().isEmpty());
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // Only the bank: the password came from outside, so the tool does not write it down beside
        // it. For this reason the info command below needs the same --password-file again.
        QCOMPARE(entriesOfOut(), QStringList{QStringLiteral("data.dat")});
        QVERIFY(programConnects(path(QStringLiteral("out/")), password));
        // Reading commands take the same file.
        const ToolRun info =
            runTool({QStringLiteral("info"), path(QStringLiteral("out/data.dat")),
                     QStringLiteral("--password-file"), path(QStringLiteral("given.ini"))});
        QVERIFY2(info.exitCode == 0, qPrintable(info.errText()));
    }

    // The bank does have a password, and data.ini even holds the right one, but under the key
    // Password, which is not the one read.
    void missingSettingIsNamed() {
        QCOMPARE(build(QStringLiteral("q7k2m9x4ta")).exitCode, 0);
        writeFile(path(QStringLiteral("out/data.ini")), "[bank]\r\nPassword=q7k2m9x4ta\r\n");
        const ToolRun run = runTool({QStringLiteral("info"), path(QStringLiteral("out/data.dat"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains(QStringLiteral("没有数据库密码设置")),
                 qPrintable(run.errText()));
        // "不对" would say that the password is wrong. That would send the user looking in the wrong
        // place, as the setting is missing and no password was read.
        QVERIFY2(!run.errText().contains(QStringLiteral("不对")), qPrintable(run.errText()));
    }
};

QTEST_GUILESS_MAIN(TestPasswordAgreement)
#include "tst_password_agreement.moc"
