// The bank tool and the program agree on the database password: every
// password "build" accepts, the program connects with; one the program could
// not use, "build" refuses without leaving a file. Both read data.ini alike.

#include "support_tool.h"

#include "questionbank/bank_connection.h"
#include "questionbank/bank_settings.h"
#include "questionbank/password_rule.h"
#include "testbanks/test_banks.h"
#include "text_decoding.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPasswordAgreement : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* temp_ = nullptr;
    QString path(const QString& name) const { return temp_->filePath(name); }

    // Builds out/data.dat from a small question folder with the password
    // taken from a password file.
    ToolRun build(const QString& password) {
        writeQuestionFolder(path(QStringLiteral("source")), 3);
        QDir().mkpath(path(QStringLiteral("out")));
        writeFile(path(QStringLiteral("password.txt")), password.toUtf8() + "\n");
        return runTool({QStringLiteral("build"), path(QStringLiteral("source")),
                        QStringLiteral("-o"), path(QStringLiteral("out/data.dat")),
                        QStringLiteral("--password-file"), path(QStringLiteral("password.txt"))});
    }

private slots:
    void init() { temp_ = new QTemporaryDir; }
    void cleanup() { delete temp_; }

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
        QTest::newRow("connection string inside") << "x;Data Source=elsewhere.dat";
        QTest::newRow("tab") << "abc\tdef";
    }
    void buildAcceptsWhatTheProgramCanUse() {
        QFETCH(QString, password);
        const bool usable =
            questionbank::passwordProblem(password) == questionbank::PasswordProblem::None;
        const ToolRun run = build(password);
        const QString bank = path(QStringLiteral("out/data.dat"));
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
        testbanks::writeSettingsFile(folder, password);
        const QString setting =
            questionbank::readDatabasePassword(questionbank::settingsFileIn(folder));
        QCOMPARE(setting, password);
        const auto connection = questionbank::openBank(questionbank::bankFileIn(folder), setting);
        QVERIFY(connection->connected());

        // The tool reads the same setting.
        const ToolRun info = runTool({QStringLiteral("info"), bank});
        QVERIFY2(info.exitCode == 0, qPrintable(info.errText()));
    }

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
    void settingsFileForms() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, password);
        QCOMPARE(build(password).exitCode, 0);
        writeFile(path(QStringLiteral("out/data.ini")), ini);
        for (const char* command : {"info", "list", "progress"}) {
            const ToolRun run =
                runTool({QString::fromLatin1(command), path(QStringLiteral("out/data.dat"))});
            QVERIFY2(run.exitCode == 0, qPrintable(command + (": " + run.errText())));
        }
    }

    void missingSettingIsNamed() {
        QCOMPARE(build(QStringLiteral("q7k2m9x4ta")).exitCode, 0);
        writeFile(path(QStringLiteral("out/data.ini")), "[bank]\r\nPassword=q7k2m9x4ta\r\n");
        const ToolRun run = runTool({QStringLiteral("info"), path(QStringLiteral("out/data.dat"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains(QStringLiteral("没有数据库密码设置")),
                 qPrintable(run.errText()));
        QVERIFY2(!run.errText().contains(QStringLiteral("不对")), qPrintable(run.errText()));
    }
};

QTEST_GUILESS_MAIN(TestPasswordAgreement)
#include "tst_password_agreement.moc"
