/*
 * Checks that editing the CompleteNum field of a query reaches the bank file on post(), and does
 * not reach it on cancel(), close() or a failed post(). Each test builds its own bank, as most of
 * them write to it or change its access. The usual path is edit(), setInteger() and post() on one
 * connection, after which storedProgress() reads the result through a second connection. That
 * second reading separates what was saved from what the editing query merely holds in memory.
 */
#include "support_banks.h"

#include <QtTest>

using support::Bank;
using support::BankContents;

namespace {

// std::nullopt stands for a Null CompleteNum, and an empty list gives a progress table without
// rows. The three questions are there in either case, so a test can also read a table that it did
// not edit.
BankContents progressRows(std::vector<std::optional<qint32>> completeNums) {
    BankContents contents;
    contents.questions = support::questionsInShuffledOrder(3);
    contents.completeNums = std::move(completeNums);
    return contents;
}

// CompleteNum of every UserInfo row as a fresh connection reads it from the
// file ("null" for Null).
QStringList storedProgress(const Bank& bank) {
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::progressTable().selectText);
    QStringList values;
    for (int i = 0; i < query->recordCount(); ++i) {
        const dataset::Field field = query->fieldByName(QStringLiteral("CompleteNum"));
        // Null is spelt out, so that it cannot be confused with a stored number such as 0.
        values << (field.isNull() ? QStringLiteral("null") : field.asString());
        query->next();
    }
    return values;
}

// With this string open() and reading work, but post() must fail.
QString readOnlyConnectionString(const QString& path) {
    return support::connectionStringFor(path) + QStringLiteral(";Mode=Read");
}

} // namespace

class EditPostTest : public QObject {
    Q_OBJECT
private slots:
    void postWritesTheCurrentRow_data();
    void postWritesTheCurrentRow();
    void postOnEmptyTableAddsRow();
    void cancelDropsTheEdit();
    void editingRules();
    void failedPostKeepsTheEditUntilCancel_data();
    void failedPostKeepsTheEditUntilCancel();
};

void EditPostTest::postWritesTheCurrentRow_data() {
    QTest::addColumn<int>("row"); // 0-based position in userid order
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("afterwards");

    // The bank starts as 5, 9, Null. Each case replaces one value and lists all three, so a write
    // to the wrong row shows up as well.
    QTest::newRow("first row") << 0 << 37 << QStringList({"37", "9", "null"});
    QTest::newRow("second row, negative") << 1 << -12 << QStringList({"5", "-12", "null"});
    // The largest 32-bit value replaces a Null, so both the full range and the change from Null to
    // a number are covered.
    QTest::newRow("row holding Null") << 2 << 2147483647 << QStringList({"5", "9", "2147483647"});
}

void EditPostTest::postWritesTheCurrentRow() {
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(QStringList, afterwards);

    Bank bank(progressRows({5, 9, std::nullopt}));
    QVERIFY(bank.isValid());
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::progressTable().selectText);
    query->moveBy(row);
    query->edit();
    QVERIFY(query->editing());
    // This changes only the pending edit; the file is written by post().
    query->fieldByName(QStringLiteral("CompleteNum")).setInteger(value);
    query->post();
    QVERIFY(!query->editing());
    QCOMPARE(query->fieldByName(QStringLiteral("CompleteNum")).asInteger(), value);
    // post() must leave the cursor on the edited row. recNo counts from 1 and row from 0, hence
    // the + 1.
    QCOMPARE(query->recNo(), row + 1);

    QCOMPARE(storedProgress(bank), afterwards);
    // The rest of the bank still reads as before.
    auto questions = support::openQuery(*connection, questionbank::questionTable().selectText);
    QCOMPARE(questions->recordCount(), 3);
}

void EditPostTest::postOnEmptyTableAddsRow() {
    Bank bank(progressRows({}));
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::progressTable().selectText);
    // The table must really be empty here, since edit() starts a new row only when there is no
    // current one.
    QCOMPARE(query->recordCount(), 0);

    query->edit(); // no row: starts a new one
    QVERIFY(query->fieldByName(QStringLiteral("CompleteNum")).isNull());
    query->fieldByName(QStringLiteral("CompleteNum")).setInteger(37);
    query->post();
    // The posting query counts its new row itself, without being reopened.
    QCOMPARE(query->recordCount(), 1);
    QCOMPARE(query->fieldByName(QStringLiteral("CompleteNum")).asInteger(), 37);

    // A new query finds the row, its other columns Null.
    auto again = support::openQuery(*connection, questionbank::progressTable().selectText);
    QCOMPARE(again->recordCount(), 1);
    QCOMPARE(again->fieldByName(QStringLiteral("CompleteNum")).asInteger(), 37);
    QVERIFY(again->fieldByName(QStringLiteral("userid")).isNull());

    // Saving again changes that row and adds none.
    again->edit();
    again->fieldByName(QStringLiteral("CompleteNum")).setInteger(38);
    again->post();
    // A list of one value proves both points: 37 was replaced by 38, and the second post() added
    // no row.
    QCOMPARE(storedProgress(bank), QStringList({"38"}));
}

void EditPostTest::cancelDropsTheEdit() {
    Bank bank(progressRows({5}));
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::progressTable().selectText);
    query->edit();
    query->fieldByName(QStringLiteral("CompleteNum")).setInteger(99);
    // While the edit is pending, the query already shows the new value; cancel() brings back the 5
    // that was read from the bank.
    QCOMPARE(query->fieldByName(QStringLiteral("CompleteNum")).asInteger(), 99);
    query->cancel();
    QVERIFY(!query->editing());
    QCOMPARE(query->fieldByName(QStringLiteral("CompleteNum")).asInteger(), 5);
    QCOMPARE(storedProgress(bank), QStringList({"5"}));
    query->cancel(); // nothing to cancel: does nothing
}

// Each refused call must leave the query usable, because the later steps go on with the same
// objects.
void EditPostTest::editingRules() {
    Bank bank(progressRows({5}));
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::progressTable().selectText);

    // Writing a field or posting needs edit mode.
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError,
                             query->fieldByName(QStringLiteral("CompleteNum")).setInteger(1));
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, query->post());

    // Only integer columns take an integer.
    auto questions = support::openQuery(*connection, questionbank::questionTable().selectText);
    // Edit mode is entered first, so that the refusal can only come from the type of the column.
    questions->edit();
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError,
                             questions->fieldByName(QStringLiteral("answer")).setInteger(1));
    questions->cancel();

    // Closing drops a pending edit; a closed query cannot be edited.
    query->edit();
    query->fieldByName(QStringLiteral("CompleteNum")).setInteger(6);
    query->close();
    QVERIFY(!query->editing());
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, query->edit());
    // Neither the refused write of 1 nor the dropped 6 has reached the file.
    QCOMPARE(storedProgress(bank), QStringList({"5"}));
}

// Crosses two reasons why a bank cannot be written with the two kinds of post(): changing an
// existing row and adding one to an empty table.
void EditPostTest::failedPostKeepsTheEditUntilCancel_data() {
    QTest::addColumn<bool>("readOnlyFile"); // else a connection opened for reading only
    QTest::addColumn<int>("rows");

    QTest::newRow("read-only connection, existing row") << false << 1;
    QTest::newRow("read-only connection, new row") << false << 0;
    QTest::newRow("read-only file, existing row") << true << 1;
    QTest::newRow("read-only file, new row") << true << 0;
}

void EditPostTest::failedPostKeepsTheEditUntilCancel() {
    QFETCH(bool, readOnlyFile);
    QFETCH(int, rows);

    Bank bank(progressRows(rows == 1 ? std::vector<std::optional<qint32>>{5}
                                     : std::vector<std::optional<qint32>>{}));
    // Taken before the file is made read-only, as the state that must still be there at the end.
    const QStringList before = storedProgress(bank);
    // Set up by hand instead of through bank.connect(), because the connection string depends on
    // the case and has to be in place before open().
    dataset::Connection connection;
    connection.setSelectTexts(questionbank::selectTexts());
    if (readOnlyFile) {
        // makeReadOnly() returns false where the file can be written all the same; post() would
        // then succeed, so the case is skipped.
        if (!bank.makeReadOnly())
            QSKIP("this file system lets the test user write a read-only file");
        // This string does not ask for reading only, so it is the file itself that has to make
        // post() fail.
        connection.setConnectionString(support::connectionStringFor(bank.path()));
    } else {
        connection.setConnectionString(readOnlyConnectionString(bank.path()));
    }
    connection.open(); // a bank that cannot be written still opens and reads
    auto query = support::openQuery(connection, questionbank::progressTable().selectText);
    QCOMPARE(query->recordCount(), rows);

    query->edit();
    query->fieldByName(QStringLiteral("CompleteNum")).setInteger(37);
    try {
        query->post();
        QFAIL("posting into a bank that cannot be written did not fail");
    } catch (const dataset::DatabaseError& error) {
        const QString message = QString::fromUtf8(error.what());
        // The message has to say that saving to the bank failed, and it must not reveal the bank's
        // password.
        QVERIFY2(message.contains(QStringLiteral("无法保存到题库")), qPrintable(message));
        QVERIFY(!message.contains(support::kPassword));
    }
    // A failed post() neither leaves edit mode nor loses the value, so the caller can still read
    // it and decide what to do.
    QVERIFY(query->editing());
    QCOMPARE(query->fieldByName(QStringLiteral("CompleteNum")).asInteger(), 37);

    query->cancel();
    QVERIFY(!query->editing());
    // With 0 rows at the start, cancel() must also drop the row that edit() had begun, so the
    // count is 0 again.
    QCOMPARE(query->recordCount(), rows);
    QCOMPARE(storedProgress(bank), before);
}

QTEST_GUILESS_MAIN(EditPostTest)
#include "tst_edit_post.moc"
