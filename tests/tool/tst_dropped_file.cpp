// A question file dropped onto chengxiu-bank (its only argument): a new
// folder beside the file with the bank, the data.ini that opens it and the
// proof sheet; never an existing folder; every problem said, nothing
// written; a pause before a console of its own closes.

#include "support_tool.h"

#include "questionbank/bank_connection.h"
#include "questionbank/bank_settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray questions(int count) {
    QByteArray out = "# 拖放测试\n";
    for (int n = 1; n <= count; ++n)
        out += "\n### " + QByteArray(1, char('A' + n % 4)) + "\n" + QByteArray::number(n) +
               " 加一等于几？（  ）\nA. 1\nB. 2\nC. 3\nD. 4\n";
    return out;
}

QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QProcessEnvironment consoleOwned(bool own) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CHENGXIU_BANK_OWN_CONSOLE"),
               own ? QStringLiteral("1") : QStringLiteral("0"));
    return env;
}

} // namespace

class TestDroppedFile : public QObject {
    Q_OBJECT

    QTemporaryDir* temp_ = nullptr;
    QString path(const QString& name) const { return temp_->filePath(name); }

private slots:
    void init() { temp_ = new QTemporaryDir; }
    void cleanup() {
        delete temp_;
        QVERIFY2(!passwordPrinted(), "the database password appeared in the tool's output");
    }

    void makesTheBankPairAndProofInANewFolder() {
        const QString source = path(QStringLiteral("第三单元.txt"));
        writeFile(source, questions(21));
        ToolRun run = runToolWith({source}, consoleOwned(false));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        const QString folder = path(QStringLiteral("第三单元-题库"));
        QCOMPARE(entriesOf(folder),
                 (QStringList{QStringLiteral("data.dat"), QStringLiteral("data.ini"),
                              QStringLiteral("proof.png")}));
        QCOMPARE(entriesOf(temp_->path()),
                 (QStringList{QStringLiteral("第三单元-题库"), QStringLiteral("第三单元.txt")}));
        QVERIFY2(run.outText().contains(QDir::toNativeSeparators(folder)),
                 qPrintable(run.outText()));
        QVERIFY(run.outText().contains(QStringLiteral("21 道题")));
        QVERIFY(!run.outText().contains(QStringLiteral("按任意键")));

        // The program opens the pair as it is, and check passes it.
        const QByteArray ini = readFile(QDir(folder).filePath(QStringLiteral("data.ini")));
        QVERIFY(ini.endsWith("\r\n") && !ini.contains("\n\n") &&
                ini.count('\n') == ini.count("\r\n"));
        const QString password =
            questionbank::readDatabasePassword(questionbank::settingsFileIn(folder));
        QCOMPARE(password.size(), 10);
        QVERIFY(!run.out.contains(password.toLatin1()) && !run.err.contains(password.toLatin1()));
        QVERIFY(
            questionbank::openBank(questionbank::bankFileIn(folder + QLatin1Char('/')), password)
                ->connected());
        const ToolRun check =
            runTool({QStringLiteral("check"), QDir(folder).filePath(QStringLiteral("data.dat"))});
        QVERIFY2(check.exitCode == 0, qPrintable(check.outText() + check.errText()));

        // Dropped again: a second folder; the first stays as it was.
        const QByteArray firstBank = readFile(QDir(folder).filePath(QStringLiteral("data.dat")));
        run = runToolWith({source}, consoleOwned(false));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QCOMPARE(entriesOf(path(QStringLiteral("第三单元-题库 (2)"))).size(), 3);
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("data.dat"))), firstBank);
        QCOMPARE(readFile(QDir(folder).filePath(QStringLiteral("data.ini"))), ini);

        // A file, not a folder, with the next name is passed over too.
        writeFile(path(QStringLiteral("第三单元-题库 (3)")), "a file");
        QCOMPARE(runToolWith({source}, consoleOwned(false)).exitCode, 0);
        QCOMPARE(readFile(path(QStringLiteral("第三单元-题库 (3)"))), QByteArray("a file"));
        QCOMPARE(entriesOf(path(QStringLiteral("第三单元-题库 (4)"))).size(), 3);
    }

    // Too few questions for an exam: the folder is made for checking, and the
    // last words say that the bank is not ready and why.
    void tooFewQuestionsIsSaidPlainly() {
        const QString source = path(QStringLiteral("小测.txt"));
        writeFile(source, questions(5));
        const ToolRun run = runToolWith({source}, consoleOwned(false));
        QCOMPARE(run.exitCode, 1);
        const QString out = run.outText();
        QVERIFY2(out.contains(QStringLiteral("这个题库还不能用：只有 5 道题")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("核对无误后")), qPrintable(out));
        QCOMPARE(entriesOf(path(QStringLiteral("小测-题库"))).size(), 3);
    }

    // A Word document or an Excel workbook dropped as it is: read by its
    // content, its questions drawn (one with the picture a document holds)
    // into the bank.
    void aDocumentDropped_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("Word") << "docx/paper.docx"
                              << "第五单元.docx"
                              << "Word 文档（.docx）";
        QTest::newRow("Excel") << "files/workbook-libreoffice.xlsx"
                               << "期末复习.xlsx"
                               << "Excel 表格（.xlsx）";
    }

    void aDocumentDropped() {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const QString source = path(name);
        QVERIFY(
            QFile::copy(QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/authoring/") + fixture, source));
        const ToolRun run = runToolWith({source}, consoleOwned(false));
        QCOMPARE(run.exitCode, 1);
        const QString out = run.outText();
        QVERIFY2(out.contains(kind), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("这个题库还不能用：只有 5 道题")), qPrintable(out));
        QCOMPARE(
            entriesOf(path(QFileInfo(name).completeBaseName() + QStringLiteral("-题库"))).size(),
            3);
    }

    void problemsAreSaidAndNothingIsWritten() {
        const QString source = path(QStringLiteral("bad.txt"));
        writeFile(source, questions(2) + "\n### E\n三加一？\nA. 1\nB. 2\nC. 3\nD. 4\n");
        const ToolRun run = runToolWith({source}, consoleOwned(false));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains(QStringLiteral("第 3 题")), qPrintable(run.errText()));
        QVERIFY2(run.errText().contains(QStringLiteral("什么也没有写出")),
                 qPrintable(run.errText()));
        QCOMPARE(entriesOf(temp_->path()), QStringList{QStringLiteral("bad.txt")});
    }

    // Started from Explorer the console closes with the tool: it waits for a
    // key, after success and after problems alike.
    void waitsForAKeyOnlyInItsOwnConsole_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("own");
        QTest::newRow("made, own console") << questions(3) << true;
        QTest::newRow("problem, own console") << QByteArray("nothing like a question\n") << true;
        QTest::newRow("made, started from a prompt") << questions(3) << false;
    }
    void waitsForAKeyOnlyInItsOwnConsole() {
        QFETCH(QByteArray, source);
        QFETCH(bool, own);
        writeFile(path(QStringLiteral("q.txt")), source);
        // With no key given the tool would wait for ever: the input holds one.
        const ToolRun run = runToolWith({path(QStringLiteral("q.txt"))}, consoleOwned(own), "\n");
        QVERIFY(run.exitCode == 0 || run.exitCode == 1);
        QCOMPARE(run.outText().contains(QStringLiteral("按任意键关闭窗口")), own);
        QVERIFY(run.outText().trimmed().endsWith(QStringLiteral("按任意键关闭窗口……")) == own);
    }

    // A command name is never taken for a file, nor a missing file for a drop.
    void onlyAnExistingFileIsADrop_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("command") << "info";
        QTest::newRow("missing file") << "absent.txt";
        QTest::newRow("folder") << ".";
    }
    void onlyAnExistingFileIsADrop() {
        QFETCH(QString, argument);
        writeFile(path(QStringLiteral("info")), questions(3));
        QProcess process;
        process.setWorkingDirectory(temp_->path());
        process.start(toolPath(), {argument});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("用法")));
        QCOMPARE(entriesOf(temp_->path()), QStringList{QStringLiteral("info")});
    }
};

QTEST_GUILESS_MAIN(TestDroppedFile)
#include "tst_dropped_file.moc"
