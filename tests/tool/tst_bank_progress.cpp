// chengxiu-bank progress: reading and storing the practice progress the way
// the program does when a practice ends.

#include "support_tool.h"

#include "database/jet/database.h"
#include "database/jet/file_io.h"
#include "database/jet/file_lock.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using ProgressRows = std::vector<std::pair<qint64, jet::Value>>;
// The alias is needed here: the comma inside std::pair would split the macro's argument in two.
// Both types are declared so that they can be columns of test data.
Q_DECLARE_METATYPE(ProgressRows)
Q_DECLARE_METATYPE(std::optional<qint32>)

class TestBankProgress : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row, so the tests need no password check of their own, and a failure
    // here fails the row.
    void cleanup() {
        QVERIFY2(!passwordPrinted(), "the database password appeared in the tool's output");
    }

    // A row pairs a userid with its progress. "rows" is the table as built, "shownBefore" what the
    // tool prints for it, "stored" the argument as typed, and "rowsAfter" the table expected after
    // the save.
    void readAndStore_data() {
        QTest::addColumn<ProgressRows>("rows");
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ProgressRows>("rowsAfter");

        QTest::newRow("one row") << ProgressRows{{1, jet::Value::integer(1)}} << "1"
                                 << "37" << ProgressRows{{1, jet::Value::integer(37)}};
        // The userid 0 in the expected row is a mark, not a value: the loop in readAndStore()
        // skips the comparison of that userid.
        QTest::newRow("no row: a row is added")
            << ProgressRows{} << "(无)"
            << "37" << ProgressRows{{0, jet::Value::integer(37)}};
        // A Null progress prints the same "(无)" as a table without rows, but here the save fills
        // the existing row, which keeps userid 1.
        QTest::newRow("Null progress") << ProgressRows{{1, jet::Value::null()}} << "(无)"
                                       << "-3" << ProgressRows{{1, jet::Value::integer(-3)}};
        // The order in the file is 5, then 2. Reading gives 20 and saving changes the row of
        // userid 2, so the smallest userid decides and not the position; the other row and the
        // order stay as they were.
        QTest::newRow("first row by userid")
            << ProgressRows{{5, jet::Value::integer(50)}, {2, jet::Value::integer(20)}} << "20"
            << "9" << ProgressRows{{5, jet::Value::integer(50)}, {2, jet::Value::integer(9)}};
        // This row and the next are the limits of a signed 32-bit integer, which must be stored
        // and read back exactly.
        QTest::newRow("largest") << ProgressRows{{1, jet::Value::integer(1)}} << "1"
                                 << "2147483647"
                                 << ProgressRows{{1, jet::Value::integer(2147483647)}};
        QTest::newRow("smallest") << ProgressRows{{1, jet::Value::integer(1)}} << "1"
                                  << "-2147483648"
                                  << ProgressRows{{1, jet::Value::integer(-2147483648LL)}};
        QTest::newRow("plus sign") << ProgressRows{{1, jet::Value::integer(1)}} << "1"
                                   << "+12" << ProgressRows{{1, jet::Value::integer(12)}};
    }
    void readAndStore() {
        QFETCH(ProgressRows, rows);
        QFETCH(QString, shownBefore);
        QFETCH(QString, stored);
        QFETCH(ProgressRows, rowsAfter);
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        makeBank(bank, {questionTable(goodQuestions(2)), progressTable(rows)});

        ToolRun run = runTool({QStringLiteral("progress"), bank});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outText().trimmed(), shownBefore);

        run = runTool({QStringLiteral("progress"), bank, stored});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // Going through a number turns the typed text into what the tool prints: "+12" becomes
        // "12".
        const QString number = QString::number(stored.toLongLong());
        run = runTool({QStringLiteral("progress"), bank});
        QCOMPARE(run.outText().trimmed(), number);

        // The file holds exactly the expected rows, the questions untouched.
        const auto db = jet::Database::open(bank, jet::Database::Mode::ReadOnly,
                                            QString::fromLatin1(kTestPassword));
        const jet::Table table = db->readTable(QStringLiteral("UserInfo"));
        // The counts are compared first because the loop below indexes both lists with the same i.
        QCOMPARE(table.rows.size(), rowsAfter.size());
        for (size_t i = 0; i < rowsAfter.size(); ++i) {
            if (rowsAfter[i].first != 0) // an added row's userid is whatever the table gives
                QCOMPARE(table.rows[i].values[0], jet::Value::integer(rowsAfter[i].first));
            QCOMPARE(table.rows[i].values[1], rowsAfter[i].second);
        }
        const jet::Table questions = db->readTable(QStringLiteral("pictures1"));
        QCOMPARE(questions.rows.size(), size_t(2));
        // The second question's picture is compared whole, which shows that saving the progress
        // left the long data of the other table intact.
        QCOMPARE(questions.rows[1].values[1], goodQuestions(2)[1].picture);

        run = runTool({QStringLiteral("info"), bank, QStringLiteral("--json")});
        // A comparison of plain text: it depends on the single space after the colon in the tool's
        // JSON.
        QVERIFY(run.out.contains("\"progress\": " + number.toLatin1()));
    }

    // Access gives every new table a primary key, usually AutoNumber, and
    // number columns the default value 0: the first save numbers the row or
    // gives it the default, and enters it in the key's index. A plain key
    // without either is refused, the file unchanged.
    void firstSaveIntoAnEmptyKeyedTable_data() {
        // "key" is the userid expected after the first save: 1 from an AutoNumber that starts
        // there, 0 from the default value. The -1 is no userid but means that the save must be
        // refused.
        QTest::addColumn<bool>("autoNumber");
        QTest::addColumn<std::optional<qint32>>("defaultValue");
        QTest::addColumn<qint64>("key");
        QTest::newRow("AutoNumber key") << true << std::optional<qint32>() << qint64(1);
        QTest::newRow("plain key, default value 0")
            << false << std::optional<qint32>(0) << qint64(0);
        QTest::newRow("plain key, no default value")
            << false << std::optional<qint32>() << qint64(-1);
    }
    void firstSaveIntoAnEmptyKeyedTable() {
        QFETCH(bool, autoNumber);
        QFETCH(std::optional<qint32>, defaultValue);
        QFETCH(qint64, key);
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        jet::TableDefinition users = progressTable({});
        // Replaces the plain userid column by one that is the primary key, so the first save has
        // to supply a key value and an index entry besides the progress.
        users.columns[0] = jet::primaryKeyColumn("userid", autoNumber);
        users.columns[0].defaultValue = defaultValue;
        makeBank(bank, {questionTable(goodQuestions(2)), users});
        const QByteArray before = readFile(bank);

        ToolRun run = runTool({QStringLiteral("progress"), bank, QStringLiteral("37")});
        // For the refused case the test ends here, with the file compared byte for byte; the steps
        // below need a saved row.
        if (key < 0) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.errText().contains(QStringLiteral("无法保存练习进度")));
            QCOMPARE(readFile(bank), before);
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        // The second save must find the row of the first and change it. If it added another, the
        // row and index counts below would be 2.
        QCOMPARE(runTool({QStringLiteral("progress"), bank, QStringLiteral("38")}).exitCode, 0);
        QCOMPARE(runTool({QStringLiteral("progress"), bank}).outText().trimmed(),
                 QStringLiteral("38"));
        QCOMPARE(runTool({QStringLiteral("check"), bank}).exitCode, 1); // 2 questions only

        const auto db = jet::Database::open(bank, jet::Database::Mode::ReadOnly,
                                            QString::fromLatin1(kTestPassword));
        const jet::Table table = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(table.rows.size(), size_t(1));
        QCOMPARE(table.rows[0].values[0], jet::Value::integer(key));
        // Reading the table alone wouldn't show a missing index entry, so the index is read as
        // well: one entry, with the row's key, pointing to the page and slot where the row is
        // stored.
        const auto entries =
            db->readIndex(QStringLiteral("UserInfo"), QStringLiteral("PrimaryKey"));
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].key, std::vector<jet::Value>{jet::Value::integer(key)});
        QCOMPARE(entries[0].row.page, table.rows[0].location.page);
        QCOMPARE(entries[0].row.slot, table.rows[0].location.slot);
    }

    void refusalsLeaveTheFile_data() {
        QTest::addColumn<bool>("withUserInfo");
        QTest::addColumn<QString>("password"); // in data.ini
        QTest::newRow("no UserInfo table") << false << QString::fromLatin1(kTestPassword);
        QTest::newRow("wrong password") << true << QStringLiteral("wrongwrong");
    }
    void refusalsLeaveTheFile() {
        QFETCH(bool, withUserInfo);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        // Without UserInfo the bank still opens with the right password, so the missing table is
        // the one reason for refusal in that row. In the other row the table is there and the
        // password is wrong.
        std::vector<jet::TableDefinition> tables{questionTable(goodQuestions(2))};
        if (withUserInfo)
            tables.push_back(progressTable({{1, jet::Value::integer(4)}}));
        makeBank(bank, tables);
        writeFile(dir.filePath(QStringLiteral("data.ini")),
                  "[bank]\nDatabasePassword=" + password.toUtf8());
        const QByteArray before = readFile(bank);
        // Reading is tried first, then storing; both must fail with exit code 1 and some message
        // on stderr.
        for (const QStringList& args :
             {QStringList{"progress", bank}, QStringList{"progress", bank, "8"}}) {
            const ToolRun run = runTool(args);
            QCOMPARE(run.exitCode, 1);
            QVERIFY(!run.errText().isEmpty());
        }
        QCOMPARE(readFile(bank), before);
    }

    // Another program holds the bank's lock and never lets go: storing and
    // reading give up after a few seconds with exit code 1, saying why.
    void lockedBankIsRefused() {
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("data.dat"));
        makeBank(bank, {questionTable(goodQuestions(2)), progressTable({})});
        const QByteArray before = readFile(bank);
        // The lock as the engine takes it, through a handle of its own: on
        // Windows the far byte of LockFileEx, elsewhere flock().
        const int other = jet::detail::fileio::openExisting(bank, false);
        QVERIFY(other >= 0);
        // An optional, so that the lock can be released in the middle of the test, before the
        // descriptor it was made from is closed.
        std::optional<jet::detail::FileLock> held;
        held.emplace(other, jet::detail::FileLock::Kind::Exclusive);
        // The bank stays locked through both runs, so each waits until it gives up; this makes the
        // test take several seconds.
        for (const QStringList& args :
             {QStringList{"progress", bank, "8"}, QStringList{"progress", bank}}) {
            const ToolRun run = runTool(args);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errText().contains(QStringLiteral("被另一个程序锁定")),
                     qPrintable(run.errText()));
        }
        // The order matters: the lock goes first, while its descriptor is still open, and then the
        // file is closed.
        held.reset();
        jet::detail::fileio::close(other);
        QCOMPARE(readFile(bank), before);
        // With the lock gone the same command gives an answer, so the lock was what stopped it.
        // "(无)" also shows that the refused 8 was not stored.
        QCOMPARE(runTool({QStringLiteral("progress"), bank}).outText().trimmed(),
                 QStringLiteral("(无)"));
    }
};

QTEST_GUILESS_MAIN(TestBankProgress)
#include "tst_bank_progress.moc"
