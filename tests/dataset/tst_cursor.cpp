/*
 * Checks how the cursor of a dataset::Query moves over its rows and what recNo, bof and eof report
 * before, during and after that. Banks of 0, 1, 5 and 84 questions, each with an open connection,
 * are built once and shared by the tests, so a test must leave their contents alone. Each data row
 * or test opens its own query on a connection, drives the cursor and compares the resulting
 * position. The order of rows is tested on a separate bank, because it needs Null and repeated
 * keys.
 */
#include "support_banks.h"

#include <QtTest>
#include <limits>
#include <map>

using support::Bank;
using support::BankContents;

namespace {

// Compared in full with what() of the thrown error, both read as UTF-8, so a change of wording in
// the dataset code has to be made here too.
const char* const kClosedDatasetText = "无法对已关闭的数据集进行此操作。";

// recNo is 1-based; 0 means there is no current row, as on an empty or closed query.
struct Position {
    int recNo;
    bool bof;
    bool eof;
};

// By default a failed QCOMPARE returns from this helper only. The calling test then goes on to its
// next check, although it is already marked as failed.
void comparePosition(const dataset::Query& query, const Position& expected) {
    QCOMPARE(query.recNo(), expected.recNo);
    QCOMPARE(query.bof(), expected.bof);
    QCOMPARE(query.eof(), expected.eof);
}

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and calls a test once for each row
// that its _data function adds.
class CursorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void goToQuestion_data();
    void goToQuestion();
    void steps_data();
    void steps();
    void rowsComeInKeyOrderWithNullFirst();
    void flagsBeforeOpenAfterCloseAndAfterFailedOpen();
    void closedQueryRefusesCursorOperations_data();
    void closedQueryRefusesCursorOperations();

private:
    dataset::Connection& connectionFor(int rows);

    // Both maps are keyed by the number of questions. banks_ is declared first, so even without
    // cleanupTestCase the connections are destroyed before the banks they came from.
    std::map<int, std::unique_ptr<Bank>> banks_;
    std::map<int, std::unique_ptr<dataset::Connection>> connections_;
};

// If a bank is not valid, the QVERIFY fails here and Qt Test runs none of the tests.
void CursorTest::initTestCase() {
    for (int rows : {0, 1, 5, 84}) {
        BankContents contents;
        contents.questions = support::questionsInShuffledOrder(rows);
        banks_[rows] = std::make_unique<Bank>(contents);
        QVERIFY(banks_[rows]->isValid());
        connections_[rows] = banks_[rows]->connect();
    }
}

// Connections are dropped first, so that none outlives the bank that made it.
void CursorTest::cleanupTestCase() {
    connections_.clear();
    banks_.clear();
}

// The row count must be one that initTestCase prepared; for any other, at() throws
// std::out_of_range.
dataset::Connection& CursorTest::connectionFor(int rows) {
    return *connections_.at(rows);
}

// Going to the first question, then moving by n - 1, as the window code puts
// the cursor on question n.
void CursorTest::goToQuestion_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");

    // n = 1 becomes moveBy(0), which leaves the bof set by first() as it was. For n = 0 the move
    // is -1, which cannot leave row 1 and sets bof again.
    QTest::newRow("84 rows, n = 1") << 84 << 1 << 1 << true << false;
    QTest::newRow("84 rows, n = 0") << 84 << 0 << 1 << true << false;
    QTest::newRow("84 rows, n = -5") << 84 << -5 << 1 << true << false;
    QTest::newRow("84 rows, n = 2") << 84 << 2 << 2 << false << false;
    QTest::newRow("84 rows, n = 50") << 84 << 50 << 50 << false << false;
    // moveBy(83) from row 1 lands exactly on row 84, and eof stays false. Only asking for one row
    // more, as with n = 85 in the next case, sets eof, while recNo stays at 84.
    QTest::newRow("84 rows, n = R") << 84 << 84 << 84 << false << false;
    QTest::newRow("84 rows, n = R + 1") << 84 << 85 << 84 << false << true;
    QTest::newRow("84 rows, n = 1000") << 84 << 1000 << 84 << false << true;
    // The move is 2147483646 rows, so the cursor code has to limit the distance without
    // overflowing an int.
    QTest::newRow("84 rows, largest n")
        << 84 << std::numeric_limits<int>::max() << 84 << false << true;
    QTest::newRow("1 row, n = 1") << 1 << 1 << 1 << true << false;
    QTest::newRow("1 row, n = 0") << 1 << 0 << 1 << true << false;
    QTest::newRow("1 row, n = -5") << 1 << -5 << 1 << true << false;
    QTest::newRow("1 row, n = 2") << 1 << 2 << 1 << false << true;
    QTest::newRow("1 row, n = 1000") << 1 << 1000 << 1 << false << true;
    // With no rows, bof and eof are both true and recNo is 0, whatever the distance.
    QTest::newRow("no rows, n = 1") << 0 << 1 << 0 << true << true;
    QTest::newRow("no rows, n = 0") << 0 << 0 << 0 << true << true;
    QTest::newRow("no rows, n = -5") << 0 << -5 << 0 << true << true;
    QTest::newRow("no rows, n = 1000") << 0 << 1000 << 0 << true << true;
}

// n must be above the smallest int, since n - 1 would overflow for it.
void CursorTest::goToQuestion() {
    QFETCH(int, rows);
    QFETCH(int, n);
    QFETCH(int, recNo);
    QFETCH(bool, bof);
    QFETCH(bool, eof);

    auto query = support::openQuery(connectionFor(rows), questionbank::questionTable().selectText);
    QCOMPARE(query->recordCount(), rows);
    // qMax avoids a remainder by zero for the empty bank. With 84 rows the cursor starts on row 6;
    // with 1 or 0 rows the distance is 0.
    query->moveBy(5 % qMax(rows, 1)); // start somewhere else
    query->first();
    query->moveBy(n - 1);
    comparePosition(*query, {recNo, bof, eof});
    // Question k is the row with the k-th smallest sn.
    const dataset::Field sn = query->fieldByName(QStringLiteral("sn"));
    // Reading a field with no current row is allowed and gives Null. Otherwise sn must equal
    // recNo, because the keys run from 1 to the row count.
    if (recNo == 0)
        QVERIFY(sn.isNull());
    else
        QCOMPARE(sn.asInteger(), recNo);
}

// A script of cursor operations on five rows: "F" goes to the first row, "N"
// and "P" step forwards and backwards, a number moves by that many rows.
// lastMoved is what the last move by a number returned.
void CursorTest::steps_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<int>("lastMoved");

    // An empty script leaves the query as open() left it: on row 1 with bof set.
    QTest::newRow("open") << "" << 1 << true << false << 0;
    QTest::newRow("one step") << "N" << 2 << false << false << 0;
    QTest::newRow("steps onto the last row") << "N N N N" << 5 << false << false << 0;
    QTest::newRow("step past the last row") << "N N N N N" << 5 << false << true << 0;
    // The fifth N sets eof on row 5. After that the sixth N and the move by 3 change nothing, and
    // the move returns 0.
    QTest::newRow("steps at EOF do nothing") << "N N N N N N 3" << 5 << false << true << 0;
    // At eof the cursor still stands on row 5, so stepping back leads to row 4 and not to row 5
    // again.
    QTest::newRow("back from EOF") << "N N N N N P" << 4 << false << false << 0;
    // Arriving on row 1 by a step does not set bof; a further step back, which finds no row, does.
    QTest::newRow("steps back onto the first row") << "N P" << 1 << false << false << 0;
    QTest::newRow("step before the first row") << "N P P" << 1 << true << false << 0;
    QTest::newRow("steps at BOF do nothing") << "N P P P -4" << 1 << true << false << 0;
    QTest::newRow("back at once from the first row") << "P" << 1 << true << false << 0;
    QTest::newRow("forwards after BOF") << "N P P N" << 2 << false << false << 0;
    QTest::newRow("zero keeps BOF") << "0" << 1 << true << false << 0;
    QTest::newRow("zero keeps EOF") << "9 0" << 5 << false << true << 0;
    QTest::newRow("move by one") << "1" << 2 << false << false << 1;
    // moveBy returns the rows really moved, with their sign. From row 3 a move by 9 covers only 2
    // rows and sets eof, so 2 is returned; the next case returns -3 in the same way.
    QTest::newRow("run past the end") << "2 9" << 5 << false << true << 2;
    QTest::newRow("run before the start") << "3 -9" << 1 << true << false << -3;
    QTest::newRow("exactly to the end") << "4" << 5 << false << false << 4;
    QTest::newRow("exactly to the start") << "4 -4" << 1 << false << false << -4;
    // The 9 moved 4 rows. F does not touch the remembered result, so lastMoved is still 4.
    QTest::newRow("first clears EOF") << "9 F" << 1 << true << false << 4;
    // The two ends of the int range: adding 2147483647 to a position or negating -2147483648 would
    // overflow. The moves are cut to 4 and then -4 rows.
    QTest::newRow("largest distances") << "2147483647 -2147483648" << 1 << true << false << -4;
}

void CursorTest::steps() {
    QFETCH(QString, script);
    QFETCH(int, recNo);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    QFETCH(int, lastMoved);

    auto query = support::openQuery(connectionFor(5), questionbank::questionTable().selectText);
    int moved = 0;
    // Skipping empty parts makes the empty script run no step at all, instead of one step with an
    // empty name.
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("F"))
            query->first();
        else if (step == QLatin1String("N"))
            query->next();
        else if (step == QLatin1String("P"))
            query->prior();
        else
            moved = query->moveBy(step.toInt());
    }
    comparePosition(*query, {recNo, bof, eof});
    QCOMPARE(moved, lastMoved);
    QCOMPARE(query->fieldByName(QStringLiteral("sn")).asInteger(), recNo);
}

void CursorTest::rowsComeInKeyOrderWithNullFirst() {
    BankContents contents;
    // Sorted, the keys are Null, -4, 10, 10, 20, 30. Null comes before even a negative key, and
    // "b" is stored before "c" under the shared key 10. The answers are lettered in the expected
    // order.
    contents.questions = {{30, QStringLiteral("e")}, {std::nullopt, QStringLiteral("a")},
                          {10, QStringLiteral("b")}, {20, QStringLiteral("d")},
                          {10, QStringLiteral("c")}, {-4, QStringLiteral("a2")}};
    Bank bank(contents);
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::questionTable().selectText);

    QStringList answers;
    // The last next() runs past the end and only sets eof; the loop is bounded by recordCount()
    // and not by eof.
    for (int i = 0; i < query->recordCount(); ++i) {
        answers << query->fieldByName(QStringLiteral("answer")).asString();
        query->next();
    }
    // Equal keys keep the order in which the rows are stored.
    QCOMPARE(answers, QStringList({"a", "a2", "b", "c", "d", "e"}));
}

void CursorTest::flagsBeforeOpenAfterCloseAndAfterFailedOpen() {
    // A query that was never opened reports false for both flags, unlike a closed one, which
    // reports true for both.
    dataset::Query query;
    QVERIFY(!query.active());
    QVERIFY(!query.bof());
    QVERIFY(!query.eof());

    query.setConnection(&connectionFor(5));
    query.setSql(questionbank::questionTable().selectText);
    query.open();
    QVERIFY(query.active());
    query.moveBy(2);
    comparePosition(query, {3, false, false});

    query.close();
    QVERIFY(!query.active());
    QVERIFY(query.bof());
    QVERIFY(query.eof());
    QCOMPARE(query.recNo(), 0);
    query.close(); // a second close does nothing

    query.open(); // reopening puts the cursor on the first row again
    comparePosition(query, {1, true, false});
    query.moveBy(1);
    query.open(); // opening an open query changes nothing
    comparePosition(query, {2, false, false});

    // A new query, so that the true flags can only come from the failed open() and not from an
    // earlier close().
    dataset::Query failing;
    failing.setConnection(&connectionFor(5));
    failing.setSql(QStringLiteral("select * from pictures1"));
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, failing.open());
    QVERIFY(!failing.active());
    QVERIFY(failing.bof());
    QVERIFY(failing.eof());
}

void CursorTest::closedQueryRefusesCursorOperations_data() {
    QTest::addColumn<bool>("everOpened");
    QTest::newRow("never opened") << false;
    QTest::newRow("closed after use") << true;
}

void CursorTest::closedQueryRefusesCursorOperations() {
    QFETCH(bool, everOpened);

    dataset::Query query;
    query.setConnection(&connectionFor(5));
    query.setSql(questionbank::questionTable().selectText);
    if (everOpened) {
        query.open();
        query.close();
    }
    // moveBy(0) and recordCount() are in the list because they must be refused too, although they
    // would not move the cursor.
    const std::vector<std::function<void()>> operations = {
        [&] { query.first(); }, [&] { query.moveBy(1); }, [&] { query.moveBy(0); },
        [&] { query.next(); },  [&] { query.prior(); },   [&] { (void)query.recordCount(); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            QFAIL("a cursor operation on a closed query did not fail");
        } catch (const dataset::DatabaseError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QString::fromUtf8(kClosedDatasetText));
        }
    }
    // For fieldByName just the type of the error is checked, not its text.
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, query.fieldByName(QStringLiteral("pic")));
}

// Runs on a QCoreApplication, without a GUI. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(CursorTest)
#include "tst_cursor.moc"
