/*
 * Tests writing into an existing Jet file: replacing one Long Integer value, appending a row, and
 * refusing what cannot be done. The usual path is to copy a sample or create a bank, keep its
 * bytes, write through Database, and then compare the bytes, the rows read back and, where
 * installed, the output of mdbtools. A RowLocation from readTable or appendRow ties a later write
 * to its row. Further tests check that a write waits for another writer's lock and that encoded
 * pages can be changed in place.
 */
#include "support_mdbtools.h"

#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/file_io.h"
#include "database/jet/file_lock.h"
#include "database/jet/header.h"
#include "database/jet/writer.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

using namespace jet;

namespace {

const QString dateTest = QStringLiteral("DateTest");
const QString idCol = QStringLiteral("IDCol");

// Table rows without their storage places, for comparing contents.
std::vector<std::vector<Value>> contents(const Table& t) {
    std::vector<std::vector<Value>> out;
    for (const Row& r : t.rows)
        out.push_back(r.values);
    return out;
}

// Marks slot `slot` of data page `page` deleted the way Access does (both
// flag bits on the row offset), directly in the file.
void markDeleted(const QString& path, quint32 page, int slot) {
    // The mark is in the file once this returns, because QFile's destructor closes it. The caller
    // relies on that, as it reads the file next.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Row offsets start 14 bytes into the page and take two bytes each: slot 2 of page 20 is at 20
    // * 4096 + 14 + 4 = 81938.
    const qint64 at = qint64(page) * 4096 + 14 + 2 * slot;
    QVERIFY(f.seek(at));
    QByteArray entry = f.read(2);
    // Sets the top two bits and keeps the lower 14, so the row's offset survives the mark.
    const quint16 v = qFromLittleEndian<quint16>(entry.constData()) | 0xc000;
    qToLittleEndian<quint16>(v, entry.data());
    // Reading moved the position two bytes on, so it has to be set back.
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(entry), qint64(2));
}

} // namespace
Q_DECLARE_METATYPE(std::optional<qint32>)

class TestInPlaceWrite : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The shared sample itself, found by init(). Tests only read it and write to copies.
    QString sample_;

    // The name is the same each time, so a test should work with one such copy at a time.
    QString freshCopy() { return support::copyInto(dir_, sample_, QStringLiteral("copy.mdb")); }

private slots:
    // Qt Test calls this before each test and again for each data row. A skip here skips the test
    // itself, including those that build their own file.
    void init() {
        sample_ = support::sharedFile(QStringLiteral("DateTestDatabase.mdb"));
        if (sample_.isEmpty())
            QSKIP("shared test data folder is absent");
        QVERIFY(dir_.isValid());
    }

    void setIntegerChangesOnlyThatValue_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<std::optional<qint32>>("value");
        QTest::addColumn<int>("maxChangedBytes");
        // A Long Integer is four bytes, so at most four may change; bytes that happen to keep
        // their value are not counted. Setting Null is allowed one more.
        QTest::newRow("positive") << 2 << std::optional<qint32>(4242) << 4;
        QTest::newRow("negative") << 0 << std::optional<qint32>(-7) << 4;
        QTest::newRow("last row, large") << 5 << std::optional<qint32>(2147483647) << 4;
        QTest::newRow("Null") << 3 << std::optional<qint32>() << 5;
    }

    void setIntegerChangesOnlyThatValue() {
        QFETCH(int, row);
        QFETCH(std::optional<qint32>, value);
        QFETCH(int, maxChangedBytes);
        const QString path = freshCopy();
        const QByteArray before = support::fileBytes(path);

        auto db = Database::open(path, Database::Mode::Update);
        const Table original = db->readTable(dateTest);
        const RowLocation where = original.rows[row].location;
        db->setInteger(dateTest, where, idCol, value);

        const QByteArray after = support::fileBytes(path);
        QCOMPARE(after.size(), before.size());
        const std::vector<qint64> changed = support::differingOffsets(before, after);
        // The values in the data rows have to differ from those in the sample, or nothing would
        // change and this would fail.
        QVERIFY(!changed.empty());
        QVERIFY(int(changed.size()) <= maxChangedBytes);
        // Dividing by the page size gives the page: offset 81938 lies on page 20.
        for (qint64 at : changed)
            QCOMPARE(quint32(at / 4096), where.page);

        // Our reader: only that value differs, places unchanged.
        const Table reread = db->readTable(dateTest);
        // Column 0 is IDCol. The expected table is the first reading with that one value replaced,
        // so a change in another field or in the order of rows fails too.
        auto expected = contents(original);
        expected[row][0] = value ? Value::integer(*value) : Value();
        QVERIFY(contents(reread) == expected);
        for (size_t i = 0; i < reread.rows.size(); ++i) {
            QCOMPARE(reread.rows[i].location.page, original.rows[i].location.page);
            QCOMPARE(reread.rows[i].location.slot, original.rows[i].location.slot);
        }

        // mdbtools agrees.
        if (support::haveMdbTools()) {
            const auto theirs = support::mdbJsonRows(path, dateTest);
            // The untouched sample goes through the same tool, so a difference between the two
            // outputs can only come from the write.
            const auto untouched = support::mdbJsonRows(sample_, dateTest);
            QCOMPARE(theirs.size(), untouched.size());
            for (size_t i = 0; i < theirs.size(); ++i) {
                QJsonObject a = theirs[i], b = untouched[i];
                // Null shows as a missing member in the JSON. Once IDCol is checked it is taken
                // out of both objects, and what is left must be equal.
                if (int(i) == row) {
                    if (value)
                        QCOMPARE(a.value(idCol).toDouble(), double(*value));
                    else
                        QVERIFY(!a.contains(idCol));
                    a.remove(idCol);
                    b.remove(idCol);
                }
                QCOMPARE(a, b);
            }
        }
    }

    void refusalsLeaveTheFileUnchanged_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("row");  // a row of the table read first, or -1:
        QTest::addColumn<int>("page"); // a made-up place
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("kind");

        const int refused = int(Error::Kind::Refused);
        const int notFound = int(Error::Kind::NotFound);
        const QString d = QStringLiteral("DateTestDatabase.mdb");
        QTest::newRow("text column")
            << d << false << dateTest << "ShortTextCol" << 1 << 0 << 0 << refused;
        QTest::newRow("memo column")
            << d << false << dateTest << "LongTextCol" << 1 << 0 << 0 << refused;
        QTest::newRow("read-only mode") << d << true << dateTest << idCol << 1 << 0 << 0 << refused;
        // A location is checked, not taken as given. A slot past the rows, a page of another
        // table, page 0, a page past the end and slot -1 must each be refused, or the write would
        // land in bytes that are not a value of this column.
        QTest::newRow("slot past the rows")
            << d << false << dateTest << idCol << -1 << 20 << 99 << refused;
        QTest::newRow("page of another table")
            << d << false << dateTest << idCol << -1 << 17 << 0 << refused;
        QTest::newRow("page 0") << d << false << dateTest << idCol << -1 << 0 << 0 << refused;
        QTest::newRow("page past the end")
            << d << false << dateTest << idCol << -1 << 5000 << 0 << refused;
        QTest::newRow("invalid location")
            << d << false << dateTest << idCol << -1 << 20 << -1 << refused;
        // A name that does not exist is told apart from a forbidden write by the error's kind. The
        // missing table needs a made-up place, since it has no row to read first.
        QTest::newRow("missing column")
            << d << false << dateTest << "NoSuchCol" << 1 << 0 << 0 << notFound;
        QTest::newRow("missing table")
            << d << false << "NoSuchTable" << idCol << -1 << 20 << 0 << notFound;
        const QString n = QStringLiteral("nwind.mdb");
        QTest::newRow("Jet 3, indexed key") << n << false << "Employees"
                                            << "EmployeeID" << 0 << 0 << 0 << refused;
        // A plain column of a Jet 3 file is refused as well, so the refusal above does not hang on
        // the index alone.
        QTest::newRow("Jet 3, plain integer") << n << false << "Products"
                                              << "UnitsInStock" << 0 << 0 << 0 << refused;
    }

    void refusalsLeaveTheFileUnchanged() {
        QFETCH(QString, file);
        QFETCH(bool, readOnly);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, row);
        QFETCH(int, page);
        QFETCH(int, slot);
        QFETCH(int, kind);
        const QString source = support::sharedFile(file);
        if (source.isEmpty())
            QSKIP("sample file is absent");
        const QString path = support::copyInto(dir_, source, QStringLiteral("refused.mdb"));
        const QByteArray before = support::fileBytes(path);

        auto db =
            Database::open(path, readOnly ? Database::Mode::ReadOnly : Database::Mode::Update);
        RowLocation where;
        if (row >= 0) {
            where = db->readTable(table).rows.at(size_t(row)).location;
        } else {
            where.page = quint32(page);
            where.slot = slot;
        }
        // 1 is a valid Long Integer, so the cause must be the place, the column, the table, the
        // open mode or the file, not the value.
        try {
            db->setInteger(table, where, column, 1);
            QFAIL("the write was not refused");
        } catch (const Error& e) {
            QCOMPARE(int(e.kind()), kind);
            QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
        }
        QVERIFY(support::fileBytes(path) == before);
    }

    void deletedRowsStayDeleted() {
        const QString path = freshCopy();
        auto db = Database::open(path, Database::Mode::Update);
        const Table original = db->readTable(dateTest);
        const RowLocation gone = original.rows[2].location;
        // The file is changed behind the open Database, so the next readTable has to see the new
        // bytes and not an earlier copy of the page.
        markDeleted(path, gone.page, gone.slot);
        const QByteArray marked = support::fileBytes(path);

        const Table withoutRow = db->readTable(dateTest);
        QCOMPARE(withoutRow.rows.size(), original.rows.size() - 1);
        try {
            // The old location now names a deleted row. A value written there would not show in
            // the table, so the write has to be refused and the file left as marked.
            db->setInteger(dateTest, gone, idCol, 99);
            QFAIL("writing a deleted row was not refused");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Refused);
        }
        QVERIFY(support::fileBytes(path) == marked);

        // The mark moves no other row, so the location read earlier for row 3 still holds. In the
        // new reading that row is number 2, as one before it is gone.
        db->setInteger(dateTest, original.rows[3].location, idCol, 40);
        const Table after = db->readTable(dateTest);
        QCOMPARE(after.rows.size(), original.rows.size() - 1);
        QCOMPARE(after.rows[2].values[0], Value::integer(40));
        if (support::haveMdbTools())
            QCOMPARE(support::mdbJsonRows(path, dateTest).size(), original.rows.size() - 1);
    }

    void appendRowAddsANullRowWithTheValue() {
        const QString path = freshCopy();
        auto db = Database::open(path, Database::Mode::Update);
        const Table original = db->readTable(dateTest);
        // Only IDCol is given: the other columns of the new row must be Null, and the row must
        // come last when the table is read.
        const RowLocation added = db->appendRow(dateTest, idCol, 77);
        QVERIFY(added.isValid());

        const Table after = db->readTable(dateTest);
        QCOMPARE(after.rows.size(), original.rows.size() + 1);
        for (size_t i = 0; i < original.rows.size(); ++i)
            QVERIFY(after.rows[i].values == original.rows[i].values);
        const Row& last = after.rows.back();
        QCOMPARE(last.location.page, added.page);
        QCOMPARE(last.location.slot, added.slot);
        QCOMPARE(last.values[0], Value::integer(77));
        for (size_t c = 1; c < last.values.size(); ++c)
            QVERIFY(last.values[c].isNull());

        // The returned location must be good for a later write without reading the table again.
        db->setInteger(dateTest, added, idCol, 78);
        QCOMPARE(db->readTable(dateTest).rows.back().values[0], Value::integer(78));

        if (support::haveMdbTools()) {
            const auto theirs = support::mdbJsonRows(path, dateTest);
            QCOMPARE(theirs.size(), original.rows.size() + 1);
            // Null members are left out of the JSON, so the new row is an object with IDCol alone.
            QJsonObject expected;
            expected.insert(idCol, 78);
            QCOMPARE(theirs.back(), expected);
            const auto untouched = support::mdbJsonRows(sample_, dateTest);
            for (size_t i = 0; i < untouched.size(); ++i)
                QCOMPARE(theirs[i], untouched[i]);
        }
    }

    void appendRowRefusedInReadOnlyModeAndForIndexedTables() {
        const QString path = freshCopy();
        const QByteArray before = support::fileBytes(path);
        auto readOnly = Database::open(path, Database::Mode::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(Error, readOnly->appendRow(dateTest, idCol, 1));
        QVERIFY(support::fileBytes(path) == before);

        const QString nwind = support::sharedFile(QStringLiteral("nwind.mdb"));
        // Returns instead of skipping, as the read-only half of the test has already been checked.
        if (nwind.isEmpty())
            return;
        const QString copy = support::copyInto(dir_, nwind, QStringLiteral("nwind.mdb"));
        const QByteArray nwindBefore = support::fileBytes(copy);
        auto db = Database::open(copy, Database::Mode::Update);
        QVERIFY_THROWS_EXCEPTION(
            Error, db->appendRow(QStringLiteral("Employees"), QStringLiteral("EmployeeID"), 1));
        QVERIFY(support::fileBytes(copy) == nwindBefore);
    }

    void progressSavedIntoWriterMadeBank() {
        const QString path = dir_.filePath(QStringLiteral("bank.mdb"));
        const QString password = QStringLiteral("a1b2c3d4e5");
        TableDefinition questions{QStringLiteral("pictures1"),
                                  {{QStringLiteral("sn"), ColumnType::LongInteger, 0},
                                   {QStringLiteral("pic"), ColumnType::OleObject, 0},
                                   {QStringLiteral("answer"), ColumnType::Text, 4}},
                                  {}};
        // Each picture has its own length, 501 to 530 bytes, and its own fill byte, and the
        // answers go B, C, D, A in turn. Damage to this table by the writes to the other one would
        // therefore show in the comparison below.
        for (int i = 1; i <= 30; ++i)
            questions.rows.push_back({Value::integer(i), Value::bytes(QByteArray(500 + i, char(i))),
                                      Value::text(QString(QChar('A' + i % 4)))});
        TableDefinition users{QStringLiteral("UserInfo"),
                              {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                               {QStringLiteral("CompleteNum"), ColumnType::LongInteger, 0}},
                              {}};
        createDatabase(path, {questions, users}, password);
        auto db = Database::open(path, Database::Mode::Update, password);
        const Table before = db->readTable(QStringLiteral("pictures1"));

        // These columns are made without a primary key, so a row whose userid is Null is accepted
        // here.
        const RowLocation added =
            db->appendRow(QStringLiteral("UserInfo"), QStringLiteral("CompleteNum"), 37);
        Table progress = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(progress.rows.size(), size_t(1));
        QVERIFY(progress.rows[0].values[0].isNull());
        QCOMPARE(progress.rows[0].values[1], Value::integer(37));
        QCOMPARE(progress.rows[0].location.page, added.page);

        // Taken after the append, so that only the change from 37 to 412 is counted. In hex that
        // is 25 00 to 9c 01, well within the four bytes of the value.
        const QByteArray saved = support::fileBytes(path);
        db->setInteger(QStringLiteral("UserInfo"), added, QStringLiteral("CompleteNum"), 412);
        const std::vector<qint64> changed =
            support::differingOffsets(saved, support::fileBytes(path));
        QVERIFY(!changed.empty() && changed.size() <= 4);
        progress = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(progress.rows[0].values[1], Value::integer(412));
        QVERIFY(contents(db->readTable(QStringLiteral("pictures1"))) == contents(before));

        if (support::haveMdbTools()) {
            // In the second line of the export, the empty field before the comma is the Null
            // userid. SkipEmptyParts drops the empty piece after the last line break.
            const QString csv = QString::fromUtf8(
                support::runTool(QStringLiteral("mdb-export"), {path, QStringLiteral("UserInfo")}));
            QCOMPARE(csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                     QStringList({"userid,CompleteNum", ",412"}));
            QCOMPARE(support::mdbJsonRows(path, QStringLiteral("pictures1")).size(), size_t(30));
        }
    }

    // A page holds at most 255 rows: the rows after that go on new pages
    // added at the end of the file, in storage order after the first page's.
    void appendRowTakesNewPagesWhenNoPageHasRoom() {
        const QString path = dir_.filePath(QStringLiteral("full.mdb"));
        createDatabase(path, {{QStringLiteral("UserInfo"),
                               {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                                {QStringLiteral("CompleteNum"), ColumnType::LongInteger, 0}},
                               {}}});
        const qint64 sizeBefore = support::fileBytes(path).size();
        auto db = Database::open(path, Database::Mode::Update);
        constexpr int added = 600;
        std::map<quint32, int> rowsPerPage;
        // The map is sorted by page number, and new pages go at the end of the file, so the counts
        // come out in the order the pages were filled: 600 = 255 + 255 + 90.
        for (int i = 0; i < added; ++i)
            ++rowsPerPage[db->appendRow(QStringLiteral("UserInfo"), QStringLiteral("userid"), i)
                              .page];
        std::vector<int> counts;
        for (const auto& [page, rows] : rowsPerPage)
            counts.push_back(rows);
        QCOMPARE(counts, (std::vector<int>{255, 255, 90}));
        // Three pages hold the rows but the file grows by two, because the first was there
        // already.
        QCOMPARE(support::fileBytes(path).size(), sizeBefore + 2 * 4096);
        const Table t = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(int(t.rows.size()), added);
        // The row count stored with the table has to follow the appends, not just the rows
        // themselves.
        QCOMPARE(t.recordedRowCount, quint32(added));
        for (int i = 0; i < added; ++i)
            QCOMPARE(t.rows[size_t(i)].values[0], Value::integer(i));
        if (support::haveMdbTools())
            QCOMPARE(int(support::mdbJsonRows(path, QStringLiteral("UserInfo")).size()), added);
    }

    void writeWaitsForAnotherWritersLock() {
        const QString path = freshCopy();
        auto db = Database::open(path, Database::Mode::Update);
        const RowLocation where = db->readTable(dateTest).rows[1].location;
        const QByteArray before = support::fileBytes(path);

        // Another writer holds the lock through a handle of its own.
        const int other = detail::fileio::openExisting(path, true);
        QVERIFY(other >= 0);
        // Held in an optional so that the lock can be let go at a chosen moment, before its handle
        // is closed.
        std::optional<detail::FileLock> held;
        held.emplace(other, detail::FileLock::Kind::Exclusive);
        std::atomic<bool> done{false};
        std::thread saver([&] {
            db->setInteger(dateTest, where, idCol, 555);
            done = true;
        });
        // Gives a write that does not wait time to finish, so that one which ignores the lock is
        // caught.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Both findings are only stored here. A failing QVERIFY returns at once, and leaving while
        // `saver` is still joinable would end the program through std::terminate.
        const bool finishedWhileLocked = done;
        const bool unchangedWhileLocked = support::fileBytes(path) == before;
        // The lock has to go before the join, or this thread would wait for one that is itself
        // waiting for the lock.
        held.reset();
        saver.join();
        detail::fileio::close(other);
        QVERIFY(!finishedWhileLocked);
        QVERIFY(unchangedWhileLocked);
        QCOMPARE(db->readTable(dateTest).rows[1].values[0], Value::integer(555));
    }

    void encodedPagesAreDecodedAndReencoded() {
        const QString plain = dir_.filePath(QStringLiteral("plain.mdb"));
        const QString password = QStringLiteral("pw12345678");
        TableDefinition users{QStringLiteral("UserInfo"),
                              {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                               {QStringLiteral("CompleteNum"), ColumnType::LongInteger, 0},
                               {QStringLiteral("name"), ColumnType::Text, 20}},
                              {{Value::integer(1), Value::integer(20), Value::text("张三")}}};
        createDatabase(plain, {users}, password);

        // The same database with every page after page 0 encoded, as Access
        // does when the header carries an encoding key.
        const quint32 key = 0x5a17c3e9;
        QByteArray bytes = support::fileBytes(plain);
        const QByteArray headerKey = QByteArray::fromHex("c7da396b");
        // RC4 with the same key undoes itself: the first call decodes the 128 bytes from 0x18 to
        // 0x97, the new key is put at 0x3e inside them, and the second call encodes them again.
        // Both calls must cover the same range, or the header would come out garbled.
        rc4Apply(headerKey, bytes.data() + 0x18, 128);
        qToLittleEndian<quint32>(key, bytes.data() + 0x3e);
        rc4Apply(headerKey, bytes.data() + 0x18, 128);
        // Page 0 stays out, as it holds the header with the key. The page number goes into the
        // encoding of each page, so the loop has to count pages as the file does.
        for (int page = 1; page < bytes.size() / 4096; ++page)
            applyPageEncoding(key, quint32(page), bytes.data() + page * 4096, 4096);
        const QString path = dir_.filePath(QStringLiteral("encoded.mdb"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before the Database opens the file, so that no bytes are left in the buffer.
        out.close();

        auto db = Database::open(path, Database::Mode::Update, password);
        const Table t = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(t.rows.size(), size_t(1));
        QVERIFY(t.rows[0].values == users.rows[0]);

        db->setInteger(QStringLiteral("UserInfo"), t.rows[0].location,
                       QStringLiteral("CompleteNum"), 21);
        // The bytes are compared in encoded form. The page must therefore be encoded again with
        // the same key and page number, or far more than the value's four bytes would differ.
        const std::vector<qint64> changed =
            support::differingOffsets(bytes, support::fileBytes(path));
        QVERIFY(!changed.empty() && changed.size() <= 4);
        QCOMPARE(db->readTable(QStringLiteral("UserInfo")).rows[0].values[1], Value::integer(21));
        if (support::haveMdbTools())
            QCOMPARE(support::mdbJsonRows(path, QStringLiteral("UserInfo"))
                         .at(0)
                         .value(QStringLiteral("CompleteNum"))
                         .toDouble(),
                     21.0);
    }

    void readOnlyFileGivesAFileError() {
        const QString path = freshCopy();
        QFile::setPermissions(path, QFile::ReadOwner);
        // Some users, such as root, can write whatever the permissions say, and the expected error
        // would then not come.
        if (QFileInfo(path).isWritable())
            QSKIP("running with rights that ignore file permissions");
        // Opening for update is expected to work without write permission. The failure comes with
        // the first write, as kind File rather than Refused.
        auto db = Database::open(path, Database::Mode::Update);
        const Table t = db->readTable(dateTest);
        try {
            db->setInteger(dateTest, t.rows[0].location, idCol, 5);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::File);
        }
    }
};

QTEST_GUILESS_MAIN(TestInPlaceWrite)
#include "tst_inplace_write.moc"
