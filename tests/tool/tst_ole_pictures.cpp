// Pictures put into a bank with Access's "Insert Object", wrapped in OLE data:
// check, list and info say so and how to mend the bank; export takes out the
// PNG inside, so that a bank built from the exported folder passes check.

#include "support_tool.h"

#include "tests/jackcess_banks/jackcess_java.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The bank Jackcess made (tests/jackcess_banks/MakeOleBank.java): 20
// questions, each picture a 120 x 30 PNG named 第NN题.png in a package.
const QString kFixture =
    QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/ole-pictures.mdb");
// The part shared by check's line for a question and the note of list and info. The tests add what
// stands before and after it.
const QString kWrapped = QStringLiteral("图片是用 Access“插入对象”放进去的，外面包着 OLE 数据");
// Expected where export can take the pictures out, and required to be absent where it cannot.
const QString kMending = QStringLiteral("修补办法：用 export 把题库导出到一个新文件夹");

// Lower-case hex, the form in which both list --json and the Jackcess program's output are
// compared with it.
QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

// The tests work through the tool's commands and look at exit codes, both output streams and the
// files left behind. They share nothing but the temporary folder, which is new for each run.
class TestOlePictures : public QObject {
    Q_OBJECT

    QTemporaryDir* temp_ = nullptr;
    // Valid only between init and cleanup, while temp_ points to a folder.
    QString path(const QString& name) const { return temp_->filePath(name); }

private slots:
    // QTest calls init and cleanup around each data row as well, so the rows of wrappedWithoutAPng
    // can all use the names data.dat and out without meeting each other's files.
    void init() { temp_ = new QTemporaryDir; }
    // Deleting the QTemporaryDir also removes the folder with the banks and pictures in it.
    void cleanup() { delete temp_; }

    // As a teacher would mend the fixture: check, list and info, then export,
    // build from the exported folder and check the new bank.
    void mendedByExportAndBuild() {
        ToolRun check = runTool({QStringLiteral("check"), kFixture});
        // Exit code 1 goes with a bank that was read but has problems in it.
        QCOMPARE(check.exitCode, 1);
        const QStringList lines = check.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line for each question and nothing else on standard output; the advice on mending
        // goes to the error stream and would otherwise upset this count.
        QCOMPARE(lines.size(), 20);
        // Lines count from 0, so index 2 is question 3. The sentence must also give the file name
        // kept in the package.
        QCOMPARE(lines.at(2), QStringLiteral("第 3 题 (sn=3)：") + kWrapped +
                                  QStringLiteral("，程序显示不了（里面是 PNG 图片 第03题.png）。"));
        QVERIFY2(check.errText().contains(kMending), qPrintable(check.errText()));
        // The advice has to contain the command itself, ready to be typed.
        QVERIFY2(check.errText().contains(QStringLiteral("chengxiu-bank export ")),
                 qPrintable(check.errText()));

        const ToolRun list = runTool({QStringLiteral("list"), kFixture, QStringLiteral("--json")});
        // Unlike check, list succeeds on the same bank: wrapped pictures are something to report,
        // not a reason to stop.
        QCOMPARE(list.exitCode, 0);
        const QJsonArray listed = QJsonDocument::fromJson(list.out).array();
        QCOMPARE(listed.size(), 20);
        for (const QJsonValue& q : listed) {
            const QJsonObject question = q.toObject();
            // The kind and the size describe the PNG inside, 120 x 30, so list has to look through
            // the wrapper.
            QCOMPARE(question.value(QLatin1String("picture")).toString(),
                     QStringLiteral("ole-png"));
            QCOMPARE(question.value(QLatin1String("width")).toInt(), 120);
            QCOMPARE(question.value(QLatin1String("height")).toInt(), 30);
        }
        // The list run from above is used again and only info is started here. The note is
        // expected on the error stream, which leaves the JSON on standard output fit for parsing.
        for (const ToolRun& run : {list, runTool({QStringLiteral("info"), kFixture})}) {
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.errText().contains(QStringLiteral("注意：有 20 道题的") + kWrapped),
                     qPrintable(run.errText()));
            QVERIFY2(run.errText().contains(kMending), qPrintable(run.errText()));
        }

        // A folder name in Chinese takes such a path through both export and build.
        const QString exported = path(QStringLiteral("导出"));
        const ToolRun exporting = runTool({QStringLiteral("export"), kFixture, exported});
        QCOMPARE(exporting.exitCode, 0);
        QVERIFY2(exporting.outText().contains(QStringLiteral("（20 张图片）")),
                 qPrintable(exporting.outText()));
        // Kept for later: its hash is compared with what the rebuilt bank holds for question 1.
        const QByteArray first = readFile(QDir(exported).filePath(QStringLiteral("0001.png")));
        // The PNG signature at offset 0 shows that no part of the wrapper was left in front of the
        // picture.
        QVERIFY(first.startsWith("\x89PNG"));

        // The bank goes into the exported folder itself. As no password option is given, build
        // relies on a data.ini beside the bank, and check finds it there without being told.
        const QString rebuilt = QDir(exported).filePath(QStringLiteral("data.dat"));
        const ToolRun build =
            runTool({QStringLiteral("build"), exported, QStringLiteral("-o"), rebuilt});
        QVERIFY2(build.exitCode == 0, qPrintable(build.errText()));
        check = runTool({QStringLiteral("check"), rebuilt});
        QVERIFY2(check.exitCode == 0, qPrintable(check.outText() + check.errText()));
        // The whole output is compared, so a single remaining complaint would fail the test.
        QCOMPARE(check.outText(), QStringLiteral("题库可以使用：20 道题。\n"));
        const QJsonArray relisted =
            QJsonDocument::fromJson(
                runTool({QStringLiteral("list"), rebuilt, QStringLiteral("--json")}).out)
                .array();
        QCOMPARE(relisted.size(), 20);
        // Equal hashes mean the picture went from export through build into the bank without a
        // byte changed.
        QCOMPARE(relisted.at(0).toObject().value(QLatin1String("sha256")).toString(),
                 sha256(first));
        // Question 3 again: the answers must survive the round trip as well as the pictures.
        QCOMPARE(relisted.at(2).toObject().value(QLatin1String("answer")).toString(),
                 QStringLiteral("C"));
    }

    // Jackcess's own OLE reader finds in each picture the same file as export.
    void exportAgreesWithJackcess() {
        // The program prints one line for each picture, its name and its SHA-256 with a blank
        // between.
        const support::JavaRun jackcess = support::runJackcessProgram(
            QStringLiteral("MakeOleBank"), {QStringLiteral("contents"), kFixture});
        // Looked at before `passed`, so that a machine where the program cannot be run skips the
        // test instead of failing it.
        if (!jackcess.skipReason.isEmpty())
            QSKIP(qPrintable(jackcess.skipReason));
        QVERIFY2(jackcess.passed, qPrintable(jackcess.failure));
        const QStringList contents =
            QString::fromUtf8(jackcess.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(contents.size(), 20);

        const QString exported = path(QStringLiteral("exported"));
        QCOMPARE(runTool({QStringLiteral("export"), kFixture, exported}).exitCode, 0);
        // The exit code is left aside here, as only the file names in check's lines are wanted.
        const QStringList checked = runTool({QStringLiteral("check"), kFixture})
                                        .outText()
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Questions count from 1 and both lists from 0, hence n - 1.
        for (int n = 1; n <= 20; ++n) {
            // Padded to four digits: n = 7 gives 0007.png.
            const QString file = QStringLiteral("%1.png").arg(n, 4, 10, QLatin1Char('0'));
            const QStringList found = contents.at(n - 1).split(QLatin1Char(' ')); // name, SHA-256
            // Guards found.at(1) below, and would also catch a name with a blank in it.
            QCOMPARE(found.size(), 2);
            QCOMPARE(sha256(readFile(QDir(exported).filePath(file))), found.at(1));
            // The name Jackcess read must be the one check prints for the same question.
            QVERIFY2(checked.at(n - 1).contains(QStringLiteral("PNG 图片 ") + found.at(0)),
                     qPrintable(checked.at(n - 1)));
        }
    }

    // A wrapper without a PNG the program could show inside.
    void wrappedWithoutAPng_data() {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("problem"); // after kWrapped
        const QByteArray jpeg = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
        const QByteArray png = pngBytes(12, 34);
        QTest::newRow("package holding a JPEG")
            << oleWrapped(jpeg, QStringLiteral("第21题.jpg"))
            << "，里面的文件 第21题.jpg 不是有效的 PNG 图片，程序显示不了。";
        // A sound PNG lies inside, yet it does not count, because the object is not a package.
        QTest::newRow("Paint picture")
            << oleWrapped(png, QString(), "Paint.Picture")
            << "，里面是 Paint.Picture 对象，不是 PNG 图片，程序显示不了。";
        const QByteArray wrapped = oleWrapped(png, QStringLiteral("q.png"));
        // Cut at the end, so the front still shows that this is OLE data. The sentence then names
        // neither a file nor a class.
        QTest::newRow("cut short") << wrapped.left(wrapped.size() - png.size())
                                   << "，但这些数据残缺不全，取不出里面的图片，程序显示不了。";
    }
    void wrappedWithoutAPng() {
        QFETCH(QByteArray, picture);
        QFETCH(QString, problem);
        const QString bank = path(QStringLiteral("data.dat"));
        // Twenty good questions surround the case, so whatever check reports must come from
        // question 21.
        std::vector<FixtureQuestion> questions = goodQuestions(20);
        // The answer B is a valid one, which leaves the picture as the only fault.
        questions.push_back(
            {21, jet::Value::bytes(picture), jet::Value::text(QStringLiteral("B"))});
        // The version and progress tables are filled in too, since the exact comparison below
        // leaves no room for a complaint about them.
        makeBank(bank, {questionTable(questions),
                        versionTable(jet::Value::text(QStringLiteral("初级组")),
                                     jet::Value::text(QStringLiteral("1"))),
                        progressTable({{1, jet::Value::integer(1)}})});

        const ToolRun check = runTool({QStringLiteral("check"), bank});
        QCOMPARE(check.exitCode, 1);
        QCOMPARE(check.outText(),
                 QStringLiteral("第 21 题 (sn=21)：") + kWrapped + problem + QLatin1Char('\n'));
        // Exporting would not bring back a usable picture here, so the advice to do so must not
        // appear.
        QVERIFY2(!check.errText().contains(kMending), qPrintable(check.errText()));
        QVERIFY2(
            check.errText().contains(QStringLiteral("有 1 道题的 OLE 数据里没有能用的 PNG 图片")),
            qPrintable(check.errText()));

        const ToolRun exporting =
            runTool({QStringLiteral("export"), bank, path(QStringLiteral("out"))});
        // One picture that cannot be taken out does not make export fail; the other twenty are
        // written and counted.
        QCOMPARE(exporting.exitCode, 0);
        QVERIFY2(exporting.outText().contains(QStringLiteral("（20 张图片）")),
                 qPrintable(exporting.outText()));
        // No file may stand in for the picture, neither an empty one nor the raw wrapper.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out/0021.png"))));
    }
};

QTEST_GUILESS_MAIN(TestOlePictures)
#include "tst_ole_pictures.moc"
