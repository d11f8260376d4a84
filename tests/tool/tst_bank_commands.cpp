// chengxiu-bank build, info, list, export and usage, run as a teacher would.

#include "support_tool.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Used in two ways: as the text expected for a wrong password, and as text that must be absent
// when the password has some other problem.
const QString kWrongPassword = QStringLiteral("数据库密码不对");

} // namespace

// Each test makes a folder of questions or a ready bank in a fresh temporary folder, runs the tool
// and examines exit code, output and files. Many go round in a circle, from build through list to
// export and build again, to show that nothing is lost on the way. Exit code 0 means done, 1 a
// problem with the data, 2 wrong usage.
class TestBankCommands : public QObject {
    Q_OBJECT

private:
    // Made in init and deleted in cleanup, so each data row has its own folder and path() works
    // just between those two.
    QTemporaryDir* temp_ = nullptr;
    QString path(const QString& name) const { return temp_->filePath(name); }
    // The second line and the CRLF are there on purpose: the tool must take the first line alone,
    // without its line end, or the password would not fit.
    QString passwordFile() {
        const QString file = path(QStringLiteral("password.txt"));
        writeFile(file, QByteArray(kTestPassword) + "\r\nsecond line\r\n");
        return file;
    }
    // Passes no password file, so the bank needs a data.ini beside it. If the tool fails, its
    // message is logged; output that isn't JSON gives an empty array, and the caller's size
    // comparison then fails.
    QJsonArray listJson(const QString& bank) {
        const ToolRun run = runTool({QStringLiteral("list"), bank, QStringLiteral("--json")});
        if (run.exitCode != 0)
            qWarning() << run.errText();
        return QJsonDocument::fromJson(run.out).array();
    }
    // Hidden entries are included so that a temporary file with a dot in front counts as a
    // leftover.
    QStringList entriesOf(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

private slots:
    void init() { temp_ = new QTemporaryDir; }
    void cleanup() {
        // Deleted before the check, because a failing QVERIFY2 returns at once and the folder
        // would remain on disk.
        delete temp_;
        QVERIFY2(!passwordPrinted(), "the database password appeared in the tool's output");
    }

    // Follows one bank through its life: built, read by info and list, checked, exported, and
    // built again from the export. Later steps rely on the files of earlier ones, so their order
    // matters.
    void buildInfoListExportCheckRoundTrip() {
        const QString source = path(QStringLiteral("source"));
        writeQuestionFolder(source, 24);
        // The bank gets a folder of its own, so that the listing after the build shows exactly
        // what build wrote.
        QDir().mkpath(path(QStringLiteral("out")));
        const QString bank = path(QStringLiteral("out/data.dat"));
        const QString pw = passwordFile();

        // The password is handed over in a file, and the listing below finds data.dat alone: in
        // this case build writes no data.ini.
        ToolRun run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank,
                               QStringLiteral("--password-file"), pw, QStringLiteral("--group"),
                               QStringLiteral("初级组"), QStringLiteral("--version"),
                               QStringLiteral("20261216")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(entriesOf(path(QStringLiteral("out"))), QStringList{QStringLiteral("data.dat")});

        // The bank has the password: without one it does not open.
        run = runTool({QStringLiteral("info"), bank});
        // No password file was named and there is no data.ini yet, so info has nothing to open the
        // bank with.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errText().contains(QStringLiteral("密码")));

        // The same command with the password file succeeds, which shows that the password given to
        // build is the one the bank has.
        run = runTool({QStringLiteral("info"), bank, QStringLiteral("--json"),
                       QStringLiteral("--password-file"), pw});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject info = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(info.value(QStringLiteral("questions")).toInt(), 24);
        QCOMPARE(info.value(QStringLiteral("group")).toString(), QStringLiteral("初级组"));
        QCOMPARE(info.value(QStringLiteral("version")).toString(), QStringLiteral("20261216"));
        // A newly built bank starts with progress 1 although no option asked for it.
        QCOMPARE(info.value(QStringLiteral("progress")).toInt(), 1);

        // From here on the password comes from data.ini beside the bank.
        writeFile(path(QStringLiteral("out/data.ini")),
                  QByteArray("[bank]\r\nDatabasePassword=") + kTestPassword + "\r\n");
        const QJsonArray list = listJson(bank);
        QCOMPARE(list.size(), 24);
        for (int i = 0; i < 24; ++i) {
            const QJsonObject q = list.at(i).toObject();
            // The number is padded to four digits: i = 0 gives 0001.png and i = 23 gives 0024.png.
            const QByteArray png = readFile(QDir(source).filePath(
                QStringLiteral("%1.png").arg(i + 1, 4, 10, QLatin1Char('0'))));
            QCOMPARE(q.value(QStringLiteral("number")).toInt(), i + 1);
            QCOMPARE(q.value(QStringLiteral("sn")).toInt(), (i + 1) * 10);
            // The answers go round A, B, C, D: i = 5 gives 5 % 4 = 1, so B.
            QCOMPARE(q.value(QStringLiteral("answer")).toString(), QString(QChar('A' + i % 4)));
            QCOMPARE(q.value(QStringLiteral("picture")).toString(), QStringLiteral("png"));
            // Each picture has a width of its own, from 41 to 64, so pictures exchanged between
            // questions would show up here.
            QCOMPARE(q.value(QStringLiteral("width")).toInt(), 41 + i);
            QCOMPARE(q.value(QStringLiteral("height")).toInt(), 20);
            // JSON numbers are read as doubles; both sides are turned into qint64 to compare whole
            // sizes.
            QCOMPARE(qint64(q.value(QStringLiteral("bytes")).toDouble()), qint64(png.size()));
            // Equal hashes show that the bank holds the very bytes of the source file and not a
            // picture that was encoded anew.
            QCOMPARE(q.value(QStringLiteral("sha256")).toString(),
                     QString::fromLatin1(
                         QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()));
        }

        run = runTool({QStringLiteral("check"), bank});
        QCOMPARE(run.exitCode, 0);

        const QString exported = path(QStringLiteral("exported"));
        run = runTool({QStringLiteral("export"), bank, exported});
        QCOMPARE(run.exitCode, 0);
        // Twenty-four pictures and answers.csv.
        QCOMPARE(entriesOf(exported).size(), 25);
        for (int i = 1; i <= 24; ++i) {
            const QString name = QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'));
            QCOMPARE(readFile(QDir(exported).filePath(name)),
                     readFile(QDir(source).filePath(name)));
        }
        // The file is compared byte for byte, so export has to write the same header, line ends
        // and quoting as the source folder uses.
        QCOMPARE(readFile(QDir(exported).filePath(QStringLiteral("answers.csv"))),
                 readFile(QDir(source).filePath(QStringLiteral("answers.csv"))));

        // Export refuses a folder that is not empty.
        run = runTool({QStringLiteral("export"), bank, exported});
        // The folder now holds the first export; mixing two exports could leave pictures that no
        // line names.
        QCOMPARE(run.exitCode, 1);

        // What was exported builds the same bank again.
        const QString again = path(QStringLiteral("out/again.dat"));
        // The second bank goes into out/ as well, where the data.ini written above lets listJson
        // open it.
        QCOMPARE(runTool({QStringLiteral("build"), exported, QStringLiteral("-o"), again}).exitCode,
                 0);
        // Compares the complete lists, so number, sn, answer, size and hash of each question must
        // agree.
        QCOMPARE(listJson(again), list);
    }

    // `field` is the raw text between the commas in answers.csv and `stored` the value list must
    // show. Odd answers are kept and not corrected; refusing them is left to check.
    void answersKeptExactly_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("checkRefuses"); // build warns, naming the line
        QTest::newRow("letter") << QByteArray("A") << QJsonValue(QStringLiteral("A")) << false;
        QTest::newRow("lower case") << QByteArray("b") << QJsonValue(QStringLiteral("b")) << true;
        // Blanks belong to the field even without quotes, so " C" is stored with its blank.
        QTest::newRow("blank in front")
            << QByteArray(" C") << QJsonValue(QStringLiteral(" C")) << true;
        QTest::newRow("quoted blank after")
            << QByteArray("\"D \"") << QJsonValue(QStringLiteral("D ")) << true;
        // Together with the next row this fixes a distinction: nothing between the commas means
        // Null, a pair of quotes means text of length zero.
        QTest::newRow("empty unquoted is Null")
            << QByteArray("") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("empty quoted is empty text")
            << QByteArray("\"\"") << QJsonValue(QString("")) << true;
        QTest::newRow("comma") << QByteArray("\"A,B\"") << QJsonValue(QStringLiteral("A,B"))
                               << true;
        // Inside a quoted field two quotes stand for one, so the field "say ""B""" is stored as
        // say "B".
        QTest::newRow("quotes") << QByteArray("\"say \"\"B\"\"\"")
                                << QJsonValue(QStringLiteral("say \"B\"")) << true;
        QTest::newRow("line break")
            << QByteArray("\"A\r\nB\"") << QJsonValue(QStringLiteral("A\r\nB")) << true;
        QTest::newRow("chinese") << QByteArray("甲") << QJsonValue(QStringLiteral("甲")) << true;
    }
    // Builds a bank from one unusual answer, reads it back, and repeats that with the exported
    // folder.
    void answersKeptExactly() {
        QFETCH(QByteArray, field);
        QFETCH(QJsonValue, stored);
        QFETCH(bool, checkRefuses);
        const QString source = path(QStringLiteral("source"));
        QDir().mkpath(source);
        writeFile(QDir(source).filePath(QStringLiteral("q.png")), pngBytes(10, 10));
        // Both questions use the same picture, which is allowed. The second has a plain answer and
        // serves as the control: it must come back as A and must not raise a warning.
        writeFile(QDir(source).filePath(QStringLiteral("answers.csv")),
                  "sn,file,answer\r\n5,q.png," + field + "\r\n6,q.png,A\r\n");
        const QString bank = path(QStringLiteral("bank.dat"));
        const ToolRun run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // Built as given, with a warning for each answer check would refuse.
        QCOMPARE(run.errText().contains(QStringLiteral("answers.csv 第 2 行：")), checkRefuses);
        // Counting the phrase makes sure that just the one odd answer is warned about.
        QCOMPARE(run.errText().count(QStringLiteral("check 会拒绝")), checkRefuses ? 1 : 0);
        const QJsonArray list = listJson(bank);
        QCOMPARE(list.size(), 2);
        // The JSON values themselves are compared, because toString() would give an empty string
        // for Null too and hide the difference.
        QCOMPARE(list.at(0).toObject().value(QStringLiteral("answer")), stored);
        QCOMPARE(list.at(1).toObject().value(QStringLiteral("answer")),
                 QJsonValue(QStringLiteral("A")));

        // Export writes it back so that a new build stores the same value.
        const QString exported = path(QStringLiteral("exported"));
        QCOMPARE(runTool({QStringLiteral("export"), bank, exported}).exitCode, 0);
        const QString again = path(QStringLiteral("again.dat"));
        QCOMPARE(runTool({QStringLiteral("build"), exported, QStringLiteral("-o"), again}).exitCode,
                 0);
        // Null must still be Null and empty text still empty text after the second build, so
        // export has to write the two differently.
        QCOMPARE(listJson(again).at(0).toObject().value(QStringLiteral("answer")), stored);
    }

    // Different ways to write the same two questions; csvForms expects the same bank from each.
    void csvForms_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("LF line ends") << QByteArray("sn,file,answer\n1,q.png,A\n2,q.png,B\n");
        // The three bytes are the UTF-8 byte order mark, as some editors put it in front. It must
        // not become part of the first header name, or the header would be refused.
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBFsn,file,answer\r\n1,q.png,A\r\n2,q.png,B\r\n");
        QTest::newRow("no final line end")
            << QByteArray("sn,file,answer\r\n1,q.png,A\r\n2,q.png,B");
        // Blank lines are allowed at the end; the row "blank line inside" in buildRefusals_data
        // shows that one followed by more questions is refused.
        QTest::newRow("blank lines at the end")
            << QByteArray("sn,file,answer\r\n1,q.png,A\r\n2,q.png,B\r\n\r\n\r\n");
        // Quotes are allowed around any field, the header and the sn included, and may be mixed
        // with plain fields in one line.
        QTest::newRow("quoted fields") << QByteArray(
            "\"sn\",\"file\",\"answer\"\r\n\"1\",\"q.png\",\"A\"\r\n2,\"q.png\",B\r\n");
    }
    // The answers A and B differ, so a lost or merged line would show as a wrong count or a wrong
    // answer.
    void csvForms() {
        QFETCH(QByteArray, csv);
        const QString source = path(QStringLiteral("source"));
        QDir().mkpath(source);
        writeFile(QDir(source).filePath(QStringLiteral("q.png")), pngBytes(10, 10));
        writeFile(QDir(source).filePath(QStringLiteral("answers.csv")), csv);
        const QString bank = path(QStringLiteral("bank.dat"));
        const ToolRun run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        const QJsonArray list = listJson(bank);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toObject().value(QStringLiteral("answer")).toString(),
                 QStringLiteral("A"));
        QCOMPARE(list.at(1).toObject().value(QStringLiteral("answer")).toString(),
                 QStringLiteral("B"));
    }

    // `message` is a part of the error that lets the teacher find the spot: a line of answers.csv,
    // a file name or the value itself.
    void buildRefusals_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        const QByteArray header = "sn,file,answer\r\n";
        // The names are right but two columns are exchanged. Accepting this would take answers for
        // file names.
        QTest::newRow("wrong header")
            << QByteArray("sn,answer,file\r\n1,good.png,A\r\n") << QStringLiteral("第 1 行");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("sn,file,answer");
        QTest::newRow("too few fields") << header + "1,good.png\r\n" << QStringLiteral("第 2 行");
        QTest::newRow("too many fields") << header + "1,good.png,A\r\n2,good.png,B,C\r\n"
                                         << QStringLiteral("第 3 行");
        QTest::newRow("blank line inside") << header + "1,good.png,A\r\n\r\n2,good.png,B\r\n"
                                           << QStringLiteral("第 3 行");
        QTest::newRow("quote not closed") << header + "1,good.png,\"A\r\n"
                                          << QStringLiteral("第 2 行");
        QTest::newRow("quote inside unquoted field") << header + "1,good.png,A\"B\r\n"
                                                     << QStringLiteral("第 2 行");
        QTest::newRow("text after closing quote") << header + "1,good.png,\"A\"B\r\n"
                                                  << QStringLiteral("第 2 行");
        // Neither byte can occur in UTF-8 text, so the file is refused as a whole and the message
        // speaks of the encoding.
        QTest::newRow("invalid UTF-8") << header + "1,good.png,\xff\xfe\r\n"
                                       << QStringLiteral("UTF-8");
        // One missing picture stops the build even though the first question is fine; a bank with
        // part of the questions is not made.
        QTest::newRow("missing picture") << header + "1,good.png,A\r\n2,none.png,B\r\n"
                                         << QStringLiteral("none.png");
        QTest::newRow("not a PNG") << header + "1,jpeg.png,A\r\n" << QStringLiteral("jpeg.png");
        QTest::newRow("truncated PNG") << header + "1,cut.png,A\r\n" << QStringLiteral("cut.png");
        // This picture exists and is a valid PNG, so the refusal comes from its place outside the
        // source folder and not from its absence.
        QTest::newRow("picture outside the folder") << header + "1,../outside.png,A\r\n"
                                                    << QStringLiteral("../outside.png");
        QTest::newRow("absolute picture path") << header + "1,/etc/passwd,A\r\n"
                                               << QStringLiteral("/etc/passwd");
        QTest::newRow("sn not a number") << header + "x1,good.png,A\r\n" << QStringLiteral("x1");
        // 2147483648 is 2^31, one more than the largest signed 32-bit number.
        QTest::newRow("sn too large") << header + "2147483648,good.png,A\r\n"
                                      << QStringLiteral("2147483648");
        QTest::newRow("sn twice") << header + "7,good.png,A\r\n7,good.png,B\r\n"
                                  << QStringLiteral("第 3 行");
        // A Jet Text column holds at most 255 characters, and this answer has 256. Unlike a merely
        // odd answer, it can't be stored, so build refuses it instead of warning.
        QTest::newRow("answer too long") << header + "1,good.png," + QByteArray(256, 'A') + "\r\n"
                                         << QStringLiteral("第 2 行");
    }
    // Puts good and bad pictures side by side in the folder, so that it depends on the row's CSV
    // alone which of them is used.
    void buildRefusals() {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        const QString source = path(QStringLiteral("source"));
        QDir().mkpath(source);
        writeFile(QDir(source).filePath(QStringLiteral("good.png")), pngBytes(10, 10));
        // The length 11 is given because the header contains zero bytes, at which the text would
        // otherwise end.
        writeFile(QDir(source).filePath(QStringLiteral("jpeg.png")),
                  QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(200, '\x11'));
        const QByteArray png = pngBytes(30, 30);
        // A PNG ends with a 12-byte IEND chunk: length, type and checksum of 4 bytes each. Cutting
        // it off leaves the image data whole but the file incomplete.
        writeFile(QDir(source).filePath(QStringLiteral("cut.png")), png.left(png.size() - 12));
        // Lies beside the source folder, where the row with ../outside.png points.
        writeFile(path(QStringLiteral("outside.png")), png);
        writeFile(QDir(source).filePath(QStringLiteral("answers.csv")), csv);

        const QString out = path(QStringLiteral("out"));
        QDir().mkpath(out);
        const QString bank = QDir(out).filePath(QStringLiteral("data.dat"));
        ToolRun run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        QVERIFY(entriesOf(out).isEmpty()); // nothing half-written, no temporary file

        // With --force an existing bank is kept as it was.
        writeFile(bank, "an older bank");
        // The same faulty source again: --force allows replacing a bank, but the old one may go
        // just when the new one is complete.
        run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank,
                       QStringLiteral("--force")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(entriesOf(out), QStringList{QStringLiteral("data.dat")});
        // The old bytes also show that the target isn't emptied before the source has been read.
        QCOMPARE(readFile(bank), QByteArray("an older bank"));
    }

    // An existing file is left alone without --force and replaced with it; a folder in its place
    // is refused in both cases.
    void buildReplacesOnlyWithForce() {
        const QString source = path(QStringLiteral("source"));
        writeQuestionFolder(source, 3);
        const QString bank = path(QStringLiteral("data.dat"));
        writeFile(bank, "keep me");
        ToolRun run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank});
        QCOMPARE(run.exitCode, 1);
        // The refusal has to name the option that would allow it, so the teacher knows what to do.
        QVERIFY(run.errText().contains(QStringLiteral("--force")));
        QCOMPARE(readFile(bank), QByteArray("keep me"));

        run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), bank,
                       QStringLiteral("--force")});
        QCOMPARE(run.exitCode, 0);
        // The file held plain text before, so three questions show that it was really replaced.
        // listJson opens the bank with the data.ini that build left beside it.
        QCOMPARE(listJson(bank).size(), 3);
        // source, data.dat and the data.ini holding its new password; no leftovers
        QCOMPARE(entriesOf(temp_->path()).size(), 3);

        // --force replaces a file but not a folder of that name.
        QDir().mkpath(path(QStringLiteral("folder.dat")));
        run = runTool({QStringLiteral("build"), source, QStringLiteral("-o"),
                       path(QStringLiteral("folder.dat")), QStringLiteral("--force")});
        QCOMPARE(run.exitCode, 1);
    }

    // The two places a password can come from, alone and together, and the message for each way it
    // can fail. An empty `ini` means that there is no data.ini.
    void passwordSources_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("passwordFile"); // empty: no --password-file
        // On stderr, %1 the data.ini beside the bank; empty: the bank opens.
        QTest::addColumn<QString>("said");
        const QByteArray right = QByteArray(kTestPassword);
        const QString wrong = kWrongPassword;
        QTest::newRow("data.ini") << "[bank]\nDatabasePassword=" + right + "\n"
                                  << QByteArray() << QString();
        // Just the first line counts; taking the whole file would add the second line to the
        // password.
        QTest::newRow("password file first line") << QByteArray() << right + "\nnot this\n"
                                                  << QString();
        // data.ini has a wrong password here, so the bank opens just because the named file is
        // preferred.
        QTest::newRow("password file wins over data.ini")
            << QByteArray("[bank]\nDatabasePassword=wrongwrong\n") << right + "\r\n"
            << QString();
        QTest::newRow("wrong password in data.ini")
            << QByteArray("[bank]\nDatabasePassword=wrongwrong\n") << QByteArray() << wrong;
        QTest::newRow("wrong password file") << QByteArray() << QByteArray("wrongwrong\n") << wrong;
        // The password is right but stands under another group, so it is reported as a missing
        // setting and not as a wrong password.
        QTest::newRow("other group in data.ini") << "[other]\nDatabasePassword=" + right + "\n"
                                                 << QByteArray() << "没有数据库密码设置";
        QTest::newRow("no data.ini, no password file")
            << QByteArray() << QByteArray()
            << "题库有数据库密码，可是题库旁边没有密码文件 data.ini（找过 %1）。请把做这个"
               "题库时的 data.ini 放在题库旁边，或者用 --password-file 指定密码文件。";
    }
    // Opens the same small bank with the row's password sources and compares what the tool says.
    void passwordSources() {
        QFETCH(QByteArray, ini);
        // This local name hides the passwordFile() helper within the function.
        QFETCH(QByteArray, passwordFile);
        QFETCH(QString, said);
        const QString bank = path(QStringLiteral("data.dat"));
        makeBank(bank, {questionTable(goodQuestions(2))});
        // The row alone decides whether there is a data.ini, so one that may lie beside the bank
        // is taken away first.
        QFile::remove(path(QStringLiteral("data.ini")));
        if (!ini.isEmpty())
            writeFile(path(QStringLiteral("data.ini")), ini);
        QStringList args{QStringLiteral("list"), bank};
        if (!passwordFile.isEmpty()) {
            writeFile(path(QStringLiteral("pw")), passwordFile);
            args << QStringLiteral("--password-file") << path(QStringLiteral("pw"));
        }
        const ToolRun run = runTool(args);
        QCOMPARE(run.exitCode, said.isEmpty() ? 0 : 1);
        // An empty text means that the bank opens, and there is no message to compare.
        if (said.isEmpty())
            return;
        // QString::arg complains when its text has no %1, so the path is filled in just for the
        // message that contains it, in the notation of the system.
        if (said.contains(QLatin1String("%1")))
            said = said.arg(QDir::toNativeSeparators(path(QStringLiteral("data.ini"))));
        QVERIFY2(run.errText().contains(said), qPrintable(run.errText()));
        // Each cause in its own words: a missing file is no wrong password.
        QCOMPARE(run.errText().contains(kWrongPassword), said.contains(kWrongPassword));
    }

    // A password file that was named but isn't there is a problem (1) and not wrong usage (2),
    // because the command line itself is well formed.
    void missingPasswordFileIsAProblem() {
        const QString bank = path(QStringLiteral("data.dat"));
        makeBank(bank, {questionTable(goodQuestions(2))});
        const ToolRun run =
            runTool({QStringLiteral("check"), bank, QStringLiteral("--password-file"),
                     path(QStringLiteral("absent"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errText().contains(QStringLiteral("密码文件")));
    }

    // The VersionInfo row has Null for the group and UserInfo has no rows at all; info still
    // succeeds and shows both as null.
    void infoJsonWithNullsAndNoProgressRow() {
        const QString bank = path(QStringLiteral("data.dat"));
        makeBank(bank, {questionTable(goodQuestions(3)),
                        versionTable(jet::Value::null(), jet::Value::text(QStringLiteral("v1"))),
                        progressTable({})});
        const ToolRun run = runTool({QStringLiteral("info"), bank, QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        const QJsonObject info = QJsonDocument::fromJson(run.out).object();
        // The count shows that values which are not there keep their keys.
        QCOMPARE(info.keys().size(), 4);
        QCOMPARE(info.value(QStringLiteral("questions")).toInt(), 3);
        // A key that is absent would give an undefined value, for which isNull() is false, so this
        // also proves that the key was printed.
        QVERIFY(info.value(QStringLiteral("group")).isNull());
        QCOMPARE(info.value(QStringLiteral("version")).toString(), QStringLiteral("v1"));
        QVERIFY(info.value(QStringLiteral("progress")).isNull());
        // The keys come in the documented order.
        QVERIFY(run.out.indexOf("\"questions\"") < run.out.indexOf("\"group\""));
        // The order is looked up in the raw output because QJsonObject sorts its keys and would
        // hide it.
        QVERIFY(run.out.indexOf("\"group\"") < run.out.indexOf("\"version\""));
        QVERIFY(run.out.indexOf("\"version\"") < run.out.indexOf("\"progress\""));
    }

    // One question for each kind of picture list can report: png, null, empty and invalid.
    void listKindsInSnOrder() {
        // Width and height differ so that exchanging them would be noticed.
        const QByteArray png = pngBytes(12, 34);
        // Contains a whole PNG, but not at the start, so it has to count as invalid.
        const QByteArray withPrefix = QByteArray("xx") + png;
        // Stored out of order: the question number follows sn.
        const std::vector<FixtureQuestion> questions = {
            {50, jet::Value::bytes(png), jet::Value::text(QStringLiteral("D"))},
            {-3, jet::Value::null(), jet::Value::null()},
            {20, jet::Value::bytes(QByteArray()), jet::Value::text(QStringLiteral("a"))},
            {30, jet::Value::bytes(withPrefix), jet::Value::text(QStringLiteral(" B"))},
        };
        const QString bank = path(QStringLiteral("data.dat"));
        makeBank(bank, {questionTable(questions)});
        const QJsonArray list = listJson(bank);
        QCOMPARE(list.size(), 4);
        const QStringList keys{"number", "sn",     "answer", "picture",
                               "width",  "height", "bytes",  "sha256"};
        struct Expected {
            int sn;
            QJsonValue answer;
            const char* picture;
            QJsonValue bytes;
        };
        // In sn order, -3, 20, 30, 50, and not as stored: the question stored first is number 4.
        const Expected expected[] = {
            {-3, QJsonValue::Null, "null", QJsonValue::Null},
            {20, QStringLiteral("a"), "empty", 0},
            {30, QStringLiteral(" B"), "invalid", withPrefix.size()},
            {50, QStringLiteral("D"), "png", png.size()},
        };
        for (int i = 0; i < 4; ++i) {
            const QJsonObject q = list.at(i).toObject();
            QCOMPARE(q.keys().size(), keys.size());
            for (const QString& key : keys)
                QVERIFY2(q.contains(key), qPrintable(key));
            QCOMPARE(q.value(QStringLiteral("number")).toInt(), i + 1);
            QCOMPARE(q.value(QStringLiteral("sn")).toInt(), expected[i].sn);
            QCOMPARE(q.value(QStringLiteral("answer")), expected[i].answer);
            QCOMPARE(q.value(QStringLiteral("picture")).toString(),
                     QLatin1String(expected[i].picture));
            QCOMPARE(q.value(QStringLiteral("bytes")), expected[i].bytes);
            const bool isPng = i == 3;
            QCOMPARE(q.value(QStringLiteral("width")),
                     isPng ? QJsonValue(12) : QJsonValue(QJsonValue::Null));
            QCOMPARE(q.value(QStringLiteral("height")),
                     isPng ? QJsonValue(34) : QJsonValue(QJsonValue::Null));
        }
        QCOMPARE(
            list.at(1).toObject().value(QStringLiteral("sha256")).toString(),
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));

        // Export writes only the valid picture, under its question number.
        const QString exported = path(QStringLiteral("exported"));
        const ToolRun run = runTool({QStringLiteral("export"), bank, exported});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(QDir(exported).filePath(QStringLiteral("0004.png"))), png);
        QCOMPARE(readFile(QDir(exported).filePath(QStringLiteral("answers.csv"))),
                 QByteArray("sn,file,answer\r\n-3,,\r\n20,,a\r\n30,, B\r\n50,0004.png,D\r\n"));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"repair", "x.dat"};
        QTest::newRow("info without bank") << QStringList{"info"};
        QTest::newRow("info with two banks") << QStringList{"info", "a.dat", "b.dat"};
        QTest::newRow("unknown option") << QStringList{"list", "a.dat", "--bogus"};
        QTest::newRow("password on the command line")
            << QStringList{"check", "a.dat", "--password", "secret"};
        QTest::newRow("option without its value")
            << QStringList{"check", "a.dat", "--password-file"};
        QTest::newRow("flag with a value") << QStringList{"info", "a.dat", "--json=yes"};
        QTest::newRow("build without -o") << QStringList{"build", "dir"};
        QTest::newRow("build -o twice")
            << QStringList{"build", "dir", "-o", "a.dat", "-o", "b.dat"};
        QTest::newRow("export without folder") << QStringList{"export", "a.dat"};
        QTest::newRow("progress not a number") << QStringList{"progress", "a.dat", "abc"};
        QTest::newRow("progress with a point") << QStringList{"progress", "a.dat", "1.5"};
        QTest::newRow("progress beyond 32 bits") << QStringList{"progress", "a.dat", "2147483648"};
        QTest::newRow("progress below 32 bits") << QStringList{"progress", "a.dat", "-2147483649"};
        QTest::newRow("progress with blanks") << QStringList{"progress", "a.dat", " 5"};
        QTest::newRow("progress too many") << QStringList{"progress", "a.dat", "1", "2"};
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        const ToolRun run = runTool(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.errText().contains(QStringLiteral("用法")));
    }

    void helpOnEachCommand_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("tool") << QStringList{"--help"};
        for (const char* command : {"info", "list", "export", "build", "progress", "check"})
            QTest::newRow(command) << QStringList{QString::fromLatin1(command), "--help"};
    }
    void helpOnEachCommand() {
        QFETCH(QStringList, args);
        const ToolRun run = runTool(args);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.outText().contains(QStringLiteral("用法")));
        if (args.size() == 2)
            QVERIFY(run.outText().contains(QStringLiteral("chengxiu-bank ") + args.first()));
    }
};

QTEST_GUILESS_MAIN(TestBankCommands)
#include "tst_bank_commands.moc"
