/*
 * Builds small Access databases with the engine's own writer, changes them through Database, and
 * checks after the changes that the indexes still agree with the table. The bank builders make a
 * TableDefinition, newBank() writes it to a fresh file, open() gives an updatable Database on it,
 * and verifyIndexAgainstRows() compares what readIndex() lists with what readTable() holds. Writes
 * that must fail go through expectRefused(), which also compares the file's bytes before and
 * after. Where mdbtools is installed, it reads many of the same files as a second opinion. Random
 * data comes from fixed seeds, so a failing case repeats.
 */
#include "support_mdbtools.h"

#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <random>

using namespace jet;

namespace {

const QString users = QStringLiteral("UserInfo");
const QString userid = QStringLiteral("userid");
const QString completeNum = QStringLiteral("CompleteNum");
const QString primaryKey = QStringLiteral("PrimaryKey");

// A row's address as a pair, which has the ordering that std::map needs for its keys.
std::pair<quint32, int> where(const RowLocation& r) {
    return {r.page, r.slot};
}

// A two-column table keyed on `userid`, with the given keys in this order.
TableDefinition keyedTable(const std::vector<qint32>& keys, bool autoNumber = false) {
    TableDefinition t;
    t.name = users;
    t.columns = {primaryKeyColumn("userid", autoNumber),
                 column("CompleteNum", ColumnType::LongInteger)};
    // The product is taken in 64 bits because wide keys times 3 overflow 32 bits. CompleteNum
    // stays within -999 .. 999: key 500 gives 1500 % 1000 = 500, key -7 gives -21.
    for (qint32 k : keys)
        t.rows.push_back({Value::integer(k), Value::integer(qint64(k) * 3 % 1000)});
    return t;
}

// UserInfo as Access's table designer leaves it: an AutoNumber primary key,
// and indexes that are not unique on both fields (its AutoIndex option gives
// one to every field whose name begins or ends with ID, key, code or num).
// CompleteNum takes the values in `progress`, -1 standing for Null.
TableDefinition designerTable(const std::vector<qint32>& progress, bool descending) {
    TableDefinition t;
    t.name = users;
    t.columns = {primaryKeyColumn("userid", true), column("CompleteNum", ColumnType::LongInteger)};
    // With the primary key's own index this makes three indexes, two of them on userid, so a new
    // or changed userid has to reach both. Only CompleteNum's index takes the requested direction.
    t.indexes = {{userid, {userid}, false, false}, {completeNum, {completeNum}, false, descending}};
    qint32 id = 0;
    // Rows are numbered 1, 2, 3 in the order of `progress`; {5, -1} becomes (1, 5) and (2, Null).
    for (qint32 p : progress)
        t.rows.push_back({Value::integer(++id), p < 0 ? Value::null() : Value::integer(p)});
    return t;
}

// Distinct keys in random order, the same for the same arguments. Wide keys spread over the whole
// 32-bit range; the others lie in -count .. 3 * count + 9, for example -48 .. 153 for 48 keys.
std::vector<qint32> shuffledKeys(int count, quint32 seed, bool wide) {
    std::mt19937 random(seed);
    std::vector<qint32> keys;
    std::map<qint32, bool> seen;
    // Repeats are drawn again rather than counted. The loop can end because the narrow range has 4
    // * count + 10 values, more than the count asked for; a count of 0 draws nothing.
    while (int(keys.size()) < count) {
        const qint32 k = wide ? qint32(random()) : qint32(random() % (4 * count + 10)) - count;
        if (seen.emplace(k, true).second)
            keys.push_back(k);
    }
    return keys;
}

// The index lists every row once, in key order, and each entry's key is
// the value its row holds.
void verifyIndexAgainstRows(const Database& db, const QString& tableName, const QString& indexName,
                            bool descending = false) {
    const Table table = db.readTable(tableName);
    const auto found = std::find_if(table.indexes.begin(), table.indexes.end(),
                                    [&](const Index& i) { return i.name == indexName; });
    // A failed check returns from this helper only: the test is marked as failed, but its caller
    // runs on.
    QVERIFY(found != table.indexes.end());
    std::vector<int> keyColumns;
    for (const QString& c : found->columns)
        keyColumns.push_back(table.columnIndex(c));

    // The expected key of each row, built from the table alone and in the index's column order, so
    // that it can be compared whole with an entry's key.
    std::map<std::pair<quint32, int>, std::vector<Value>> keyOfRow;
    for (const Row& r : table.rows) {
        std::vector<Value> key;
        for (int c : keyColumns)
            key.push_back(r.values[size_t(c)]);
        keyOfRow[where(r.location)] = key;
    }
    const std::vector<IndexEntryView> entries = db.readIndex(tableName, indexName);
    // Equal counts, together with the checks below that an entry names a known row and that no row
    // is named twice, prove that no row is left out.
    QCOMPARE(entries.size(), table.rows.size());
    std::map<std::pair<quint32, int>, int> listed;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto row = keyOfRow.find(where(entries[i].row));
        QVERIFY2(row != keyOfRow.end(), "an entry names no row of the table");
        QVERIFY(row->second == entries[i].key);
        QVERIFY(++listed[where(entries[i].row)] == 1);
        if (i > 0) {
            const auto& a = entries[i - 1].key;
            const auto& b = entries[i].key;
            // Null sorts first; then by value, column after column (the
            // other way round in a descending index).
            bool ordered = false, decided = false;
            for (size_t c = 0; c < a.size() && !decided; ++c) {
                if (a[c] == b[c])
                    continue;
                // The first column that differs settles the order; later columns no longer count.
                // (10, 7) before (11, 2) is in order although 7 > 2.
                decided = true;
                // Swapping the two sides lets one test serve both directions. Descending 9 then 5
                // becomes 5 < 9, and a Null is accepted only after the values, not before them.
                // Keys that are not Null are compared as integers, so this helper suits number
                // columns only.
                const Value& x = descending ? b[c] : a[c];
                const Value& y = descending ? a[c] : b[c];
                ordered = x.isNull() || (!y.isNull() && x.toInteger() < y.toInteger());
            }
            QVERIFY2(!decided || ordered, "entries out of key order");
        }
    }
}

// Values of `userid` and `CompleteNum` by row, in key order.
std::vector<std::pair<qint64, qint64>> keyedRows(const Database& db) {
    std::vector<std::pair<qint64, qint64>> rows;
    // -1 stands for Null in either column, so a result holding -1 cannot tell the two apart.
    // Sorting by userid makes the result independent of where the rows are stored.
    for (const Row& r : db.readTable(users).rows)
        rows.emplace_back(r.values[0].isNull() ? -1 : r.values[0].toInteger(),
                          r.values[1].isNull() ? -1 : r.values[1].toInteger());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestIndex : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counts the files made so far. The test functions and their data rows share one object and
    // one folder, so the number keeps a bank from landing on an earlier one's path.
    int files_ = 0;

    // Writes the tables to a new file and returns its path. The last argument to createDatabase()
    // has to match the one open() passes.
    QString newBank(const std::vector<TableDefinition>& tables) {
        const QString path = dir_.filePath(QStringLiteral("bank%1.mdb").arg(++files_));
        createDatabase(path, tables, QStringLiteral("k3y"));
        return path;
    }

    std::unique_ptr<Database> open(const QString& path) {
        return Database::open(path, Database::Mode::Update, QStringLiteral("k3y"));
    }

    // Runs `write` and expects an Error of kind Refused; another kind fails the test. The bytes
    // are compared as well because a refusal has to come before anything is written, neither a row
    // without its index entry nor the reverse.
    void expectRefused(const QString& path, const std::function<void()>& write) {
        const QByteArray before = support::fileBytes(path);
        try {
            write();
            // QFAIL returns from the function, so the comparison of bytes is reached only after a
            // refusal.
            QFAIL("the write was not refused");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Refused);
        }
        QVERIFY(support::fileBytes(path) == before);
    }

private slots:
    void writtenPrimaryKeyListsEveryRowInOrder_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("wide");
        QTest::newRow("no rows: an empty leaf") << 0 << false;
        QTest::newRow("one row") << 1 << false;
        QTest::newRow("48 rows, negative keys too") << 48 << false;
        // An entry takes 9 bytes here, 5 of key and 4 for the row, and a leaf has 3616 bytes for
        // entries. 401 entries fill 3609 of them; the 402nd would need 3618, hence the second leaf
        // and a root in the next case.
        QTest::newRow("one full leaf") << 401 << true;
        QTest::newRow("two leaves under a root") << 402 << true;
        QTest::newRow("5000 rows") << 5000 << false;
        QTest::newRow("three levels") << 120000 << true;
    }

    void writtenPrimaryKeyListsEveryRowInOrder() {
        QFETCH(int, rows);
        QFETCH(bool, wide);
        const QString path = newBank({keyedTable(shuffledKeys(rows, quint32(rows), wide))});
        const auto db = open(path);
        const Table t = db->readTable(users);
        QCOMPARE(int(t.rows.size()), rows);
        // The plain keyed table has the primary key's index and no other, so CompleteNum must not
        // be reported as indexed.
        QCOMPARE(t.indexes.size(), size_t(1));
        QCOMPARE(t.indexes[0].name, primaryKey);
        QCOMPARE(t.indexes[0].columns, QStringList{userid});
        QVERIFY(t.indexes[0].primaryKey && t.indexes[0].unique && t.indexes[0].required);
        QVERIFY(t.columns[0].indexed && !t.columns[1].indexed);
        verifyIndexAgainstRows(*db, users, primaryKey);
        // A reader that shares no code with the engine must find the same number of rows. The
        // largest case is left out of this check.
        if (support::haveMdbTools() && rows <= 5000)
            QCOMPARE(int(support::mdbJsonRows(path, users).size()), rows);
    }

    void accessMadeIndexesReadBack_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::newRow("Jet 4 catalog, primary key") << "DateTestDatabase.mdb"
                                                    << "MSysObjects"
                                                    << "Id";
        // A key of two columns is what makes the column by column comparison in
        // verifyIndexAgainstRows() go past its first column.
        QTest::newRow("Jet 3, two columns, intermediate page with a tail") << "nwind.mdb"
                                                                           << "Order Details"
                                                                           << "PrimaryKey";
        QTest::newRow("Jet 3, not unique") << "nwind.mdb"
                                           << "Order Details"
                                           << "ProductID";
        QTest::newRow("Jet 3, Null keys") << "nwind.mdb"
                                          << "Orders"
                                          << "EmployeeID";
        QTest::newRow("Jet 3, AutoNumber key") << "nwind.mdb"
                                               << "Orders"
                                               << "PrimaryKey";
    }

    void accessMadeIndexesReadBack() {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, index);
        const QString path = support::sharedFile(file);
        if (path.isEmpty())
            QSKIP("shared test data folder is absent");
        // The shared files are opened read-only, so running the test leaves them as they are for
        // others.
        const auto db = Database::open(path, Database::Mode::ReadOnly);
        verifyIndexAgainstRows(*db, table, index);
    }

    void firstRowIntoAnEmptyKeyedTable_data() {
        QTest::addColumn<bool>("autoNumber");
        QTest::addColumn<bool>("withDefault");
        QTest::newRow("AutoNumber key") << true << false;
        QTest::newRow("plain key, default value 0") << false << true;
        QTest::newRow("plain key, no default value") << false << false;
    }

    // The first progress save on a bank whose UserInfo is empty: with an
    // AutoNumber key the engine numbers the row; a plain key takes its
    // default value (Access gives number columns "0"), or must be given.
    void firstRowIntoAnEmptyKeyedTable() {
        QFETCH(bool, autoNumber);
        QFETCH(bool, withDefault);
        TableDefinition table = keyedTable({}, autoNumber);
        // Set on the definition before the file is written, since the engine has to find the
        // default in the file when it adds a row.
        if (withDefault)
            table.columns[0].defaultValue = 0;
        const QString path = newBank({table});
        const auto db = open(path);
        if (autoNumber) {
            // appendRow() is given a value for one column only, here not the key, so the key must
            // come from the AutoNumber: 1, then 2.
            db->appendRow(users, completeNum, 37);
            db->appendRow(users, completeNum, 38);
            QCOMPARE(keyedRows(*db), (std::vector<std::pair<qint64, qint64>>{{1, 37}, {2, 38}}));
        } else if (withDefault) {
            db->appendRow(users, completeNum, 37);
            QCOMPARE(keyedRows(*db), (std::vector<std::pair<qint64, qint64>>{{0, 37}}));
            // The default fills in key 0 a second time. The first row already has it, and a
            // primary key may not repeat, so the write is refused.
            expectRefused(path, [&] { db->appendRow(users, completeNum, 38); }); // 0 again
        } else {
            expectRefused(path, [&] { db->appendRow(users, completeNum, 37); });
            // With neither a number nor a default to fall back on, the key has to be given first;
            // the progress then goes into the row just added, found by its returned location.
            const RowLocation added = db->appendRow(users, userid, 1);
            db->setInteger(users, added, completeNum, 37);
            QCOMPARE(keyedRows(*db), (std::vector<std::pair<qint64, qint64>>{{1, 37}}));
        }
        verifyIndexAgainstRows(*db, users, primaryKey);
        if (support::haveMdbTools())
            QCOMPARE(support::mdbJsonRows(path, users).size(), size_t(autoNumber ? 2 : 1));
        if (support::haveMdbTools() && withDefault) {
            const QString properties =
                QString::fromUtf8(support::runTool(QStringLiteral("mdb-prop"), {path, users}));
            QVERIFY2(properties.contains(QStringLiteral("DefaultValue: 0")),
                     qPrintable(properties));
        }
    }

    void autoNumberMovesPastAGivenNumber() {
        const QString path = newBank({keyedTable({3, 9, 4}, true)});
        const auto db = open(path);
        // The next number follows the largest key, not the last row's or the row count: after 3,
        // 9, 4 comes 10. The given 20 then moves the count on, so the last row gets 21. Sorted,
        // the keys are 3, 4, 9, 10, 20, 21, which is why positions 3 to 5 are checked.
        db->appendRow(users, completeNum, 1);
        db->appendRow(users, userid, 20);
        db->appendRow(users, completeNum, 2);
        const auto rows = keyedRows(*db);
        QCOMPARE(rows.size(), size_t(6));
        QCOMPARE(rows[3].first, qint64(10));
        QCOMPARE(rows[4].first, qint64(20));
        QCOMPARE(rows[5].first, qint64(21));
        verifyIndexAgainstRows(*db, users, primaryKey);
    }

    void keysAddedAnywhereInALargeTree_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("added");
        QTest::newRow("one leaf, first, middle, last") << 20 << QList<int>{-51, 5, 501};
        QTest::newRow("5000 rows: before all, between leaves, after all")
            << 5000 << QList<int>{-100001, 1, 7, 3001, 100001, 100003};
        QTest::newRow("three levels") << 120000 << QList<int>{-2000001, 1, 2000001};
    }

    // The table's keys are even, the added ones odd.
    void keysAddedAnywhereInALargeTree() {
        QFETCH(int, rows);
        QFETCH(QList<int>, added);
        std::vector<qint32> keys;
        // The row counts are even, so the keys are too, and an odd key cannot collide. 20 rows
        // give -20 .. 18: of the added keys -51 goes before them, 5 among them and 501 after them.
        for (int i = 0; i < rows; ++i)
            keys.push_back(2 * i - rows);
        // Stored out of key order, so that an index listing rows in file order would fail the
        // check.
        std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
        const QString path = newBank({keyedTable(keys)});
        const auto db = open(path);
        for (int k : added)
            db->appendRow(users, userid, k);
        const Table t = db->readTable(users);
        QCOMPARE(int(t.rows.size()), rows + int(added.size()));
        verifyIndexAgainstRows(*db, users, primaryKey);
    }

    void indexesFollowAChangedValue_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("spread"); // progress values lie in 0 .. spread - 1
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("changes");
        QTest::addColumn<bool>("newPages"); // leaves split
        QTest::newRow("one row, as the program saves") << 1 << 1000 << false << 30 << false;
        QTest::newRow("one row, descending index") << 1 << 1000 << true << 30 << false;
        // With only 6 different values for 40 rows, many entries share a key and only the row
        // tells them apart; a change must take out the entry of the right row.
        QTest::newRow("repeated values and Nulls in one leaf") << 40 << 6 << false << 60 << false;
        QTest::newRow("descending, repeated values") << 40 << 6 << true << 60 << false;
        // Every seventh of the 428 rows is Null, 61 in all. 367 values at 9 bytes and 61 Nulls at
        // 5 take 3303 + 305 = 3608 of the leaf's 3616 bytes.
        QTest::newRow("a full root leaf splits under a new level")
            << 428 << 2000000000 << false << 3 << true; // 8 bytes free
        QTest::newRow("5000 rows: entries move between full leaves")
            << 5000 << 100000 << false << 200 << true;
        QTest::newRow("5000 rows, descending") << 5000 << 100000 << true << 200 << true;
    }

    // Random changes of CompleteNum, some to Null; after each the indexes on
    // both columns list every row once, in key order, with the row's values.
    void indexesFollowAChangedValue() {
        QFETCH(int, rows);
        QFETCH(int, spread);
        QFETCH(bool, descending);
        QFETCH(int, changes);
        QFETCH(bool, newPages);
        // The seed depends on the row and change counts but not on the direction, so a descending
        // case repeats the values and changes of its ascending twin.
        std::mt19937 random(quint32(rows * 31 + changes));
        std::vector<qint32> progress;
        for (int i = 0; i < rows; ++i)
            progress.push_back(i % 7 == 6 ? -1 : qint32(random() % quint32(spread)));
        const QString path = newBank({designerTable(progress, descending)});
        // Taken before any change, as the base for the size check at the end.
        const qint64 size = support::fileBytes(path).size();
        const auto db = open(path);
        // Read once and used throughout for its locations; the values in it go stale. This relies
        // on a row keeping its page and slot when its value changes, also between Null and a
        // number.
        const std::vector<Row> stored = db->readTable(users).rows;
        for (int i = 0; i < changes; ++i) {
            const Row& row = stored[random() % stored.size()];
            const quint32 pick = random();
            // About one change in nine stores Null: a pick of 18 does, while a pick of 20 with a
            // spread of 6 stores 2.
            const std::optional<qint32> value =
                pick % 9 == 0 ? std::nullopt : std::optional<qint32>(pick % quint32(spread));
            db->setInteger(users, row.location, completeNum, value);
            // Reading a large table and its indexes back is slow, so with more than 100 rows the
            // check runs after every 50th change and after the last one. Smaller banks are checked
            // after each change.
            if (rows > 100 && i % 50 != 49 && i + 1 < changes)
                continue;
            verifyIndexAgainstRows(*db, users, completeNum, descending);
            verifyIndexAgainstRows(*db, users, userid);
            verifyIndexAgainstRows(*db, users, primaryKey);
        }
        // The changes add no rows, so growth of the file stands for new index pages. Cases that
        // expect none must fit their changes into the pages they have.
        QCOMPARE(support::fileBytes(path).size() > size, newPages);
        QCOMPARE(int(db->readTable(users).rows.size()), rows);
        if (support::haveMdbTools())
            QCOMPARE(int(support::mdbJsonRows(path, users).size()), rows);
    }

    // A new key for the primary key itself, and a first row added to the
    // designer's empty table, then saved again and again.
    void designerTableTakesEverySave() {
        const QString path = newBank({designerTable({}, false)});
        const auto db = open(path);
        const RowLocation first = db->appendRow(users, completeNum, 20);
        // The values go up, down and once stay the same: saving 5 over 5 must neither lose the
        // entry nor list it twice.
        for (qint32 reached : {21, 37, 5, 5, 1000})
            db->setInteger(users, first, completeNum, reached);
        // Changing the key moves entries in both indexes on userid and leaves CompleteNum's value
        // at 1000.
        db->setInteger(users, first, userid, 9);
        QCOMPARE(keyedRows(*db), (std::vector<std::pair<qint64, qint64>>{{9, 1000}}));
        for (const QString& index : {primaryKey, userid, completeNum})
            verifyIndexAgainstRows(*db, users, index);
    }

    void refusedWritesLeaveTheFileAsItWas() {
        const QString path = newBank({keyedTable({1, 2, 3})});
        const auto db = open(path);
        expectRefused(path, [&] { db->appendRow(users, userid, 2); });
        expectRefused(path, [&] { db->appendRow(users, userid, std::nullopt); });
        // Leaving the key out is refused just like giving Null, since this table has no AutoNumber
        // and no default.
        expectRefused(path, [&] { db->appendRow(users, completeNum, 5); });
        const Table t = db->readTable(users);
        // A changed key is held to the same rules as a new one: 2 belongs to another row, and {}
        // means Null.
        expectRefused(path, [&] { db->setInteger(users, t.rows[0].location, userid, 2); });
        expectRefused(path, [&] { db->setInteger(users, t.rows[0].location, userid, {}); });
        // The same open Database must still read a sound index after the five refusals.
        verifyIndexAgainstRows(*db, users, primaryKey);
    }

    // Keys over the whole range share only their flag byte: a full leaf
    // takes 50 more entries stored without it, then splits in two.
    void fullLeafSplits() {
        std::vector<qint32> keys;
        // A data page holds 255 rows, so the last of the four has 204 and takes 51 more. The 51
        // rows added up to the size check therefore need no new data page, and growth can only
        // come from the index. The steps of 4294967 spread the keys from -2147483647 to
        // 2010044409; the product needs 64 bits.
        for (int i = 0; i < 3 * 255 + 204; ++i) // room for 51 more rows
            keys.push_back(qint32(qint64(i) * 4294967 - 2147483647));
        const QString path = newBank({keyedTable(keys)});
        const auto db = open(path);
        // The first leaf has 401 entries and 7 bytes free. Storing the shared flag byte once saves
        // 400 bytes, and the resulting 407 hold 50 entries of 8 bytes, with 7 left over. These
        // keys all belong in that leaf.
        for (int i = 0; i < 50; ++i)
            db->appendRow(users, userid, keys[size_t(i)] + 1);
        const qint64 before = support::fileBytes(path).size();
        // The 51st entry for the same leaf needs 8 bytes where 7 are left, so this write has to
        // split it.
        db->appendRow(users, userid, keys[60] + 1);
        QVERIFY(support::fileBytes(path).size() > before); // a new leaf page
        // 139 more keys go in around the split, which with the 51 before them makes the 190 added
        // rows counted below.
        for (int i = 61; i < 200; ++i)
            db->appendRow(users, userid, keys[size_t(i)] + 1);
        verifyIndexAgainstRows(*db, users, primaryKey);
        if (support::haveMdbTools())
            QCOMPARE(int(support::mdbJsonRows(path, users).size()), int(keys.size()) + 190);
    }

    // Keys of a full leaf that share their first bytes are stored without
    // them, which makes room.
    void fullLeafWithSharedKeyBytesTakesAKey() {
        std::vector<qint32> keys;
        for (int i = 0; i < 1000; ++i)
            keys.push_back(2 * i);
        const QString path = newBank({keyedTable(keys)});
        // The first leaf holds the keys 0 to 800, which share 3 of their 5 key bytes. Stored
        // without them an entry takes 6 bytes, so the 15 odd keys from 1 to 29 need only 90 bytes.
        const auto db = open(path);
        for (int k = 1; k < 30; k += 2)
            db->appendRow(users, userid, k);
        verifyIndexAgainstRows(*db, users, primaryKey);
        QCOMPARE(db->readTable(users).rows.size(), size_t(1015));
        if (support::haveMdbTools())
            QCOMPARE(support::mdbJsonRows(path, users).size(), size_t(1015));
    }

    void writerRefusesBadKeys_data() {
        QTest::addColumn<std::vector<qint32>>("keys");
        QTest::addColumn<bool>("withNull");
        QTest::newRow("repeated key") << std::vector<qint32>{4, 2, 4} << false;
        QTest::newRow("Null key") << std::vector<qint32>{1, 2} << true;
    }

    void writerRefusesBadKeys() {
        QFETCH(std::vector<qint32>, keys);
        QFETCH(bool, withNull);
        TableDefinition t = keyedTable(keys);
        // Overwrites the second row's key after the table is built, as keyedTable() takes integers
        // only.
        if (withNull)
            t.rows[1][0] = Value::null();
        const QString path = dir_.filePath(QStringLiteral("refused.mdb"));
        QVERIFY_THROWS_EXCEPTION(Error, createDatabase(path, {t}));
        // A refused definition must leave no file behind. Both data rows use this same name, so a
        // leftover from the first would also show up in the second.
        QVERIFY(!QFile::exists(path));
    }
};

// Runs the test functions under a QCoreApplication, without a display. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIndex)
#include "tst_index.moc"
