// The database password never shows: not in a message box, an error text, a
// log line, the bank tool's output or a file we write. Everything the program,
// the engine, the dataset layer and the tool say is collected and searched.

#include "support_banks.h"

#include "database/dataset/dataset.h"
#include "database/jet/database.h"
#include "database/jet/error.h"
#include "questionbank/bank_connection.h"
#include "test_main/bank_operations.h"
#include "test_main/question_display.h"
#include "ui/application.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using support::BankFolder;
using support::BankSpec;
using support::MainWindowRun;

namespace {

// Lower case throughout, which holdsSecret relies on: it lowers the searched bytes but not the
// secret, so a capital letter here would make that search miss. With plain ASCII characters, the
// Latin-1 and UTF-8 forms are the same bytes.
const QString kSecret = QStringLiteral("zq8w4p7r2x");

// The secret as bytes in every form a file or stream could hold it.
bool holdsSecret(const QByteArray& bytes) {
    // utf16() gives the code units in the host's byte order, two bytes each, so the ten characters
    // become a 20-byte pattern.
    const QByteArray utf16(reinterpret_cast<const char*>(kSecret.utf16()), kSecret.size() * 2);
    // The lowered copy also finds the secret in capitals, which the tests below use as a wrong
    // password.
    return bytes.contains(kSecret.toLatin1()) || bytes.contains(utf16) ||
           bytes.toLower().contains(kSecret.toLatin1());
}

// Everything said during a test, with where it came from.
struct Said {
    // Entries read "where: text". A finding made in raw bytes ends in a fixed phrase instead, and
    // verifyNothingSaid recognises it by that ending.
    QStringList lines;
    void add(const QString& where, const QString& text) {
        lines << where + QLatin1String(": ") + text;
    }
    // The raw bytes are searched before decoding, because a UTF-16 copy decoded as UTF-8 has a NUL
    // between its letters and would no longer match as text. The decoded text is added in either
    // case, so clean bytes, even empty ones, add exactly one line.
    void add(const QString& where, const QByteArray& bytes) {
        if (holdsSecret(bytes))
            lines << where + QLatin1String(": [bytes holding the password]");
        add(where, QString::fromUtf8(bytes));
    }
};

// Collects Qt's log lines and whatever is written to file descriptor 2
// (libmdb's warnings go there) while it lives.
class OutputCapture {
public:
    // Text still buffered in stderr is flushed first so that it goes to the old target and not
    // into the capture. Descriptor 2 must be duplicated before dup2 replaces it, or there would be
    // nothing to restore.
    OutputCapture() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_.open();
        ::dup2(file_.handle(), 2);
        previousHandler_ = qInstallMessageHandler(&OutputCapture::handler);
        // The list is static and outlives a capture, so lines from an earlier test are dropped
        // here.
        logLines().clear();
    }
    // Restores descriptor 2 and the handler even when a failed QVERIFY leaves the test early.
    ~OutputCapture() { finish(); }
    QByteArray finish() {
        // saved_ doubles as the "still capturing" flag. A second call, such as the destructor's
        // after an explicit finish(), skips the restore and returns the stored bytes.
        if (saved_ >= 0) {
            qInstallMessageHandler(previousHandler_);
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
            // After dup2 the descriptor shares its file position with file_, so the position
            // stands behind the last byte written and must go back to the start before reading.
            file_.seek(0);
            captured_ = file_.readAll() + logLines().join(QLatin1Char('\n')).toUtf8();
        }
        return captured_;
    }

private:
    // Static because a Qt message handler is a plain function and has no object to reach.
    static QStringList& logLines() {
        static QStringList lines;
        return lines;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
        logLines() << text;
    }
    QTemporaryFile file_;
    int saved_ = -1;
    QtMessageHandler previousHandler_ = nullptr;
    QByteArray captured_;
};

// Runs the program on the folder: start-up, every question, a progress save.
void runProgram(const QString& folder, Said& said) {
    MainWindowRun run(folder);
    // The boxes below are collected even when start-up terminated, since a refused bank is just
    // the case whose messages matter.
    if (!run.terminated()) {
        TForm_main& w = run.window();
        // Without an open query there are no records to walk, but the progress save is still
        // tried.
        if (w.ADOQuery1->active())
            for (int n = 1; n <= w.ADOQuery1->recordCount(); ++n)
                ui::runGuarded([&] {
                    MoveToRecord(w, n);
                    ShowCurrentQuestion(w);
                });
        ui::runGuarded([&] { SavePracticeProgress(w); });
    }
    for (const ui::MessageBoxRecord& box : run.boxes())
        said.add(QStringLiteral("box"), box.title + QLatin1Char('|') + box.text);
}

// Every file under `dir`, banks included (they hold the password masked),
// except the files that hold it by design: the setting data.ini and the
// test's own password files.
void checkFilesWritten(const QString& dir, Said& said) {
    // Hidden files and subfolders are included, so a temporary or lock file left beside the bank
    // is searched too.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name == QLatin1String("data.ini") || name == QLatin1String("secret.txt") ||
            name == QLatin1String("wrong.txt"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // A finding is recorded and not failed on here, so callers must run this before
        // verifyNothingSaid.
        if (holdsSecret(bytes))
            said.lines << QStringLiteral("file %1 holds the password").arg(path);
    }
}

// QVERIFY2 returns from this helper alone: the first offending line marks the test failed, and the
// caller still runs on.
void verifyNothingSaid(const Said& said) {
    for (const QString& line : said.lines)
        QVERIFY2(!line.contains(kSecret, Qt::CaseInsensitive) &&
                     !line.endsWith(QLatin1String("[bytes holding the password]")) &&
                     !line.endsWith(QLatin1String("holds the password")),
                 qPrintable(line));
}

} // namespace

class TestPasswordSecrecy : public QObject {
    Q_OBJECT
private slots:
    void programStartUps_data();
    void programStartUps();
    void engineAndDatasetErrors();
    void bankTool();
};

// The column holds a key that programStartUps compares by text. A key it doesn't compare would run
// as an undamaged bank.
void TestPasswordSecrecy::programStartUps_data() {
    QTest::addColumn<QString>("setup");
    QTest::newRow("right password") << "right";
    QTest::newRow("the setting holds another password") << "settingWrong";
    QTest::newRow("the bank has another password") << "bankWrong";
    QTest::newRow("question table missing") << "noQuestions";
    QTest::newRow("progress table missing") << "noProgress";
    QTest::newRow("truncated bank") << "truncated";
    QTest::newRow("garbled pages") << "garbled";
    QTest::newRow("broken pictures") << "pictures";
}

void TestPasswordSecrecy::programStartUps() {
    QFETCH(QString, setup);
    BankSpec recipe;
    recipe.questions = 4;
    recipe.password = kSecret;
    // Here the secret opens the bank and the setting is wrong. In the next case the secret is what
    // the setting offers and the bank refuses it, so both sides of a mismatch are covered.
    if (setup == QLatin1String("settingWrong"))
        recipe.iniPassword = QStringLiteral("wrongpass1");
    if (setup == QLatin1String("bankWrong")) {
        recipe.password = QStringLiteral("otherpass2");
        recipe.iniPassword = kSecret;
    }
    recipe.hasPictures1 = setup != QLatin1String("noQuestions");
    recipe.hasUserInfo = setup != QLatin1String("noProgress");
    if (setup == QLatin1String("pictures"))
        recipe.pictures[2] = jet::Value::bytes(QByteArray("not a picture"));
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    if (setup == QLatin1String("truncated") || setup == QLatin1String("garbled")) {
        // The damage is done to the finished file, and the QFile closes at the end of this block,
        // before the program opens the bank.
        QFile file(bank.bankPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (setup == QLatin1String("truncated")) {
            QVERIFY(file.resize(file.size() - 3 * 4096));
        } else {
            // Leaves the first six 4096-byte blocks whole, then overwrites 300 bytes in every
            // third block. The first write covers bytes 24596 to 24895, the next starts at 36884.
            for (qint64 at = 4096 * 6; at < file.size(); at += 4096 * 3) {
                file.seek(at + 20);
                file.write(QByteArray(300, '\x5a'));
            }
        }
    }

    Said said;
    // Starts after the bank is built, so what the set-up says is not counted as the program's.
    OutputCapture capture;
    runProgram(bank.folder(), said);
    said.add(QStringLiteral("output"), capture.finish());
    checkFilesWritten(bank.folder(), said);
    verifyNothingSaid(said);
    // The captured output alone makes one line. More than one means a box was shown, without which
    // a failing set-up would pass having said nothing to search.
    if (setup != QLatin1String("right"))
        QVERIFY2(said.lines.size() > 1, qPrintable(said.lines.join(QLatin1Char('\n'))));
}

void TestPasswordSecrecy::engineAndDatasetErrors() {
    BankSpec recipe;
    recipe.questions = 2;
    recipe.password = kSecret;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    const QString path = bank.bankPath();

    Said said;
    OutputCapture capture;
    // Runs one failing step and keeps its error text. A step that doesn't throw adds nothing,
    // which the line count at the end takes into account.
    const auto engine = [&](const char* what, const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            said.add(QString::fromLatin1(what), QString::fromUtf8(e.what()));
        }
    };
    // Differs from the secret in case alone, so an error that quotes the rejected password is
    // found by the case-insensitive search.
    const QString wrong = kSecret.toUpper();
    engine("wrong password",
           [&] { jet::Database::open(path, jet::Database::Mode::Update, wrong); });
    engine("no password", [&] { jet::Database::open(path, jet::Database::Mode::ReadOnly); });
    engine("missing file", [&] {
        jet::Database::open(path + QStringLiteral(".missing"), jet::Database::Mode::ReadOnly,
                            kSecret);
    });
    engine("missing table", [&] {
        jet::Database::open(path, jet::Database::Mode::ReadOnly, kSecret)
            ->readTable(QStringLiteral("nothing"));
    });
    engine("read-only write", [&] {
        const auto db = jet::Database::open(path, jet::Database::Mode::ReadOnly, kSecret);
        // The location comes from a real row, so the step gets as far as the write on a database
        // opened ReadOnly.
        db->setInteger(QStringLiteral("UserInfo"),
                       db->readTable(QStringLiteral("UserInfo")).rows.front().location,
                       QStringLiteral("CompleteNum"), 5);
    });
    // Opened for Update, so a refusal here can't come from the read-only mode.
    engine("refused append", [&] {
        jet::Database::open(path, jet::Database::Mode::Update, kSecret)
            ->appendRow(QStringLiteral("pictures1"), QStringLiteral("pic"), 1);
    });

    const auto connect = [&](const char* what, const QString& text) {
        engine(what, [&] {
            // Declared before the query, which keeps a pointer to it, and therefore destroyed
            // after it.
            dataset::Connection connection;
            connection.setLoginPrompt(false);
            connection.setConnectionString(text);
            connection.open();
            dataset::Query query;
            query.setConnection(&connection);
            query.setSql(QStringLiteral("select * from nothing"));
            query.open();
        });
    };
    connect("dataset, wrong password", questionbank::connectionString(path, wrong));
    connect("dataset, missing bank",
            questionbank::connectionString(path + QStringLiteral("x"), kSecret));
    connect("dataset, other provider",
            questionbank::connectionString(path, kSecret)
                .replace(QStringLiteral("Jet.OLEDB.4.0"), QStringLiteral("ACE.OLEDB.12.0")));
    connect("dataset, malformed",
            questionbank::connectionString(path, kSecret) + QStringLiteral(";junk"));
    // The string is right, so the error has to come from selecting a table that does not exist.
    connect("dataset, unknown select", questionbank::connectionString(path, kSecret));

    // The damaged bank's errors.
    QFile file(path);
    // Comes last because the steps above need the undamaged bank. The file is closed before the
    // engine opens it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() - 4096));
    file.close();
    engine("truncated", [&] {
        const auto db = jet::Database::open(path, jet::Database::Mode::Update, kSecret);
        for (const QString& name : db->tableNames())
            db->readTable(name);
    });

    said.add(QStringLiteral("output"), capture.finish());
    // Six engine steps, five connections, the truncated bank and the output make 13 lines if every
    // step throws, so at most three may stay silent.
    QVERIFY(said.lines.size() >= 10);
    checkFilesWritten(bank.folder(), said);
    verifyNothingSaid(said);
}

void TestPasswordSecrecy::bankTool() {
    const QString tool = QStringLiteral(CHENGXIU_BINARY_DIR "/tools/bank/chengxiu-bank");
    if (!QFileInfo(tool).isExecutable())
        QSKIP("the bank tool is not built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BankSpec recipe;
    recipe.questions = 21;
    recipe.password = kSecret;
    BankFolder bank(recipe);
    QVERIFY2(bank.isValid(), qPrintable(bank.error()));
    const QString secretFile = dir.filePath(QStringLiteral("secret.txt"));
    const QString wrongFile = dir.filePath(QStringLiteral("wrong.txt"));
    {
        // The inner block closes both files, so their text is on disk before the tool reads them.
        QFile f(secretFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kSecret.toLatin1() + "\n");
        QFile w(wrongFile);
        QVERIFY(w.open(QIODevice::WriteOnly));
        w.write(kSecret.toUpper().toLatin1() + "\n");
    }
    const QString built = dir.filePath(QStringLiteral("built.mdb"));
    const QString exported = dir.filePath(QStringLiteral("export"));
    const QString b = bank.bankPath();
    // The order matters: build needs the exported folder, and info needs the built bank. The
    // second export and build meet output that already exists. Exit codes are not checked, since
    // failing commands have to be searched as well.
    const QList<QStringList> commands = {
        {"info", b},
        {"info", b, "--json"},
        {"list", b},
        {"list", b, "--json"},
        {"check", b},
        {"progress", b},
        {"progress", b, "9"},
        {"export", b, exported},
        {"build", exported, "-o", built, "--password-file", secretFile},
        {"info", built, "--password-file", secretFile},
        {"info", built, "--password-file", wrongFile},
        {"info", built},
        {"check", b, "--password-file", wrongFile},
        {"export", b, exported},
        {"build", exported, "-o", built, "--password-file", secretFile},
        {"progress", b, "ten"},
        {"info", b + ".missing"},
        {"info", "--help"},
    };
    Said said;
    for (const QStringList& arguments : commands) {
        QProcess process;
        process.setProgram(tool);
        process.setArguments(arguments);
        process.start();
        // Up to two minutes per command. A tool that cannot be started fails here too.
        QVERIFY(process.waitForFinished(120000));
        // The label repeats the arguments, which name password files but never contain the
        // password, so it can't trigger a finding itself.
        const QString shown = arguments.join(QLatin1Char(' '));
        said.add(shown + QLatin1String(" (stdout)"), process.readAllStandardOutput());
        said.add(shown + QLatin1String(" (stderr)"), process.readAllStandardError());
    }
    // This folder holds the export and the built bank beside the two password files that
    // checkFilesWritten skips by name.
    checkFilesWritten(dir.path(), said);
    checkFilesWritten(bank.folder(), said);
    verifyNothingSaid(said);
}

QTEST_MAIN(TestPasswordSecrecy)
#include "tst_password_secrecy.moc"
