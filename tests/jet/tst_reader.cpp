/*
 * Checks reading of Access databases against two independent references: values fixed in the
 * tests, and what the mdbtools command-line tools print for the same file. Sample databases come
 * from a shared folder. A test that needs one skips when it is absent, and comparisons that depend
 * on mdbtools skip without those tools. Other tests write their own password-protected bank into a
 * temporary directory and read it back, so they need neither. Whole tables are compared row by row
 * and column by column, with one helper translating between typed values and the JSON form.
 */
#include "support_mdbtools.h"

#include "database/jet/database.h"
#include "database/jet/error.h"
#include "database/jet/writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <set>

using namespace jet;

// Qt Test runs the private slots and pairs each with the slot of the same name ending in _data, if
// there is one. The helpers sit in the plain private section so that they are not run as tests.
class TestReader : public QObject {
    Q_OBJECT

private:
    // Gives an empty string when the sample is absent. The skip itself is left to the calling
    // test, because QSKIP only leaves the function it is written in.
    static QString requireSample(const QString& name) {
        const QString path = support::sharedFile(name);
        if (path.isEmpty())
            return QString();
        return path;
    }

    // Compares one of our values with what mdb-json printed for it.
    static QString mismatch(const Column& column, const Value& ours, const QJsonObject& theirs) {
        // The result is empty when the values agree and otherwise a short reason, which the caller
        // puts into its failure message. Columns are looked up by exact name, as the JSON object
        // has no column order to rely on.
        const auto it = theirs.find(column.name);
        if (it == theirs.end()) {
            // mdb-json leaves out Null and empty values alike.
            const bool emptyOrNull =
                ours.isNull() || (ours.kind() == Value::Kind::Text && ours.toText().isEmpty()) ||
                (ours.kind() == Value::Kind::Bytes && ours.toBytes().isEmpty());
            // A missing key can't tell Null from empty, so either passes here. The bank the tests
            // write themselves is where that difference is checked.
            return emptyOrNull ? QString() : QStringLiteral("mdb-json has no value");
        }
        const QJsonValue v = *it;
        switch (ours.kind()) {
        case Value::Kind::Null:
            // The key exists in the JSON, so the tools found a value where we read none.
            return QStringLiteral("ours is Null");
        case Value::Kind::Boolean:
        // Booleans take the integer path, so both sides are compared as plain numbers. A double
        // holds integers exactly up to 2^53, so no tolerance is needed.
        case Value::Kind::Integer:
            return v.toDouble() == double(ours.toInteger()) ? QString()
                                                            : QStringLiteral("integer differs");
        case Value::Kind::Real: {
            const double a = ours.toReal();
            const double b = v.isString() ? v.toString().toDouble() : v.toDouble();
            // The tolerance grows with the value but never drops below its base. For a Single of
            // 5000 it is 5000 * 1e-6 = 0.005; for a Single of 0.001 it stays 1e-6.
            const double tolerance = column.type == ColumnType::Single ? 1e-6 : 1e-12;
            return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(a))
                       ? QString()
                       : QStringLiteral("real differs: %1 vs %2")
                             .arg(a, 0, 'g', 17)
                             .arg(b, 0, 'g', 17);
        }
        case Value::Kind::DateTime: {
            // libmdb prints only dates from 1899-12-30 on, to the second.
            const QDateTime t = ours.toDateTime();
            // Dates outside this range count as a match without being compared. The DateTest test
            // checks the years of two such extreme dates directly.
            if (!t.isValid() || t.date() < QDate(1899, 12, 30) || t.date().year() > 2700)
                return QString();
            // toString() cuts off the milliseconds, so adding half a second first turns the cut
            // into rounding: 12:00:00.600 becomes 12:00:01.100 and prints as 12:00:01, while
            // 12:00:00.400 still prints as 12:00:00.
            const QDateTime rounded = t.addMSecs(500);
            const QString text = rounded.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return text == v.toString() ? QString()
                                        : QStringLiteral("date %1 vs %2").arg(text, v.toString());
        }
        case Value::Kind::Text:
            // A replication id is text on our side, but the JSON wraps it as base64 under
            // "$binary". It has to be decoded before the two strings can be compared.
            if (column.type == ColumnType::ReplicationId)
                return QString::fromLatin1(QByteArray::fromBase64(
                           v.toObject().value(QStringLiteral("$binary")).toString().toLatin1())) ==
                               ours.toText()
                           ? QString()
                           : QStringLiteral("guid differs");
            return v.toString() == ours.toText() ? QString() : QStringLiteral("text differs");
        case Value::Kind::Bytes: {
            const QByteArray b = QByteArray::fromBase64(
                v.toObject().value(QStringLiteral("$binary")).toString().toLatin1());
            // Only the sizes are reported, to keep the message short. Equal sizes in it mean that
            // the contents differ.
            return b == ours.toBytes() ? QString()
                                       : QStringLiteral("bytes differ: %1 vs %2 bytes")
                                             .arg(ours.toBytes().size())
                                             .arg(b.size());
        }
        }
        // Each case above returns, so this is reached only by a kind that has no case of its own.
        return QStringLiteral("unknown kind");
    }

private slots:
    // One sample for each file format, since Jet 3 and Jet 4 lay out pages and text differently.
    void everyValueMatchesMdbTools_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("Jet 4: DateTestDatabase") << QStringLiteral("DateTestDatabase.mdb");
        QTest::newRow("Jet 3: nwind") << QStringLiteral("nwind.mdb");
    }

    void everyValueMatchesMdbTools() {
        QFETCH(QString, file);
        const QString path = requireSample(file);
        if (path.isEmpty())
            QSKIP("shared test data folder is absent");
        if (!support::haveMdbTools())
            QSKIP("mdbtools command-line tools are not installed");

        auto db = Database::open(path, Database::Mode::ReadOnly);
        // Compares the order of the names as well as the names themselves.
        QCOMPARE(db->tableNames(), support::mdbTables(path));
        for (const QString& name : db->tableNames()) {
            const Table table = db->readTable(name);
            const std::vector<QJsonObject> theirs = support::mdbJsonRows(path, name);
            // Must come before the loop: rows are paired by position, and theirs[r] would run past
            // the end if the tools returned fewer rows.
            QCOMPARE(table.rows.size(), theirs.size());
            // Page and slot of the rows seen so far in this table. Two rows claiming the same
            // place would mean that one was read twice or given a wrong location; insert() then
            // reports false and the test fails.
            std::set<std::pair<quint32, int>> places;
            for (size_t r = 0; r < table.rows.size(); ++r) {
                const Row& row = table.rows[r];
                QVERIFY(row.location.isValid());
                QVERIFY(places.insert({row.location.page, row.location.slot}).second);
                // Every row needs one value per column, Null included, because values and columns
                // share the index c below.
                QCOMPARE(row.values.size(), table.columns.size());
                for (size_t c = 0; c < table.columns.size(); ++c) {
                    const QString problem = mismatch(table.columns[c], row.values[c], theirs[r]);
                    if (!problem.isEmpty())
                        QFAIL(qPrintable(QStringLiteral("%1 row %2 column %3: %4")
                                             .arg(name)
                                             .arg(r)
                                             .arg(table.columns[c].name, problem)));
                }
            }
        }
    }

    void dateTestColumnsAndValues() {
        const QString path = requireSample(QStringLiteral("DateTestDatabase.mdb"));
        if (path.isEmpty())
            QSKIP("shared test data folder is absent");
        auto db = Database::open(path, Database::Mode::ReadOnly);
        QVERIFY(db->isJet4());
        const Table t = db->readTable(QStringLiteral("datetest")); // any case
        // The lookup ignored case, but the table carries the name as stored, not as asked for.
        QCOMPARE(t.name, QStringLiteral("DateTest"));
        QStringList names;
        for (const Column& c : t.columns)
            names << c.name;
        QCOMPARE(names, QStringList({"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol",
                                     "ShortTextCol"}));
        const Column& id = t.columns[0];
        QCOMPARE(id.type, ColumnType::LongInteger);
        QCOMPARE(id.size, 4);
        QVERIFY(!id.indexed);
        QVERIFY(!id.autoNumber);
        QCOMPARE(t.columns[4].type, ColumnType::Memo);
        QCOMPARE(t.columns[5].type, ColumnType::Text);
        QCOMPARE(t.columns[5].size, 510);

        // The checks below use fixed row numbers up to 5, so the count has to be settled first.
        QCOMPARE(t.rows.size(), size_t(6));
        // The first column counts 1 to 6 in reading order, which also pins the order of the rows.
        for (size_t i = 0; i < t.rows.size(); ++i)
            QCOMPARE(t.rows[i].values[0], Value::integer(qint64(i) + 1));
        QCOMPARE(t.rows[5].values[4], Value::text(QStringLiteral("New line\r\nin field")));
        QCOMPARE(t.rows[1].values[4], Value::text(QStringLiteral("Year 9999")));
        // This year and the one below lie outside the range that mismatch() compares, so only
        // these lines verify them.
        QCOMPARE(t.rows[1].values[1].toDateTime().date().year(), 9999);
        QVERIFY(t.rows[3].values[1].toDateTime().date().year() < 1000);
        // Column lookup ignores case too: the stored name is ShortTextCol.
        QCOMPARE(t.columnIndex(QStringLiteral("shorttextcol")), 5);
    }

    void nwindIndexesAutoNumbersAndNulls() {
        const QString path = requireSample(QStringLiteral("nwind.mdb"));
        if (path.isEmpty())
            QSKIP("shared test data folder is absent");
        auto db = Database::open(path, Database::Mode::ReadOnly);
        QVERIFY(!db->isJet4());
        // A name with a letter outside ASCII shows that Jet 3 names are decoded with the right
        // character set.
        QVERIFY(db->tableNames().contains(QStringLiteral("Umsätze")));

        const Table employees = db->readTable(QStringLiteral("Employees"));
        const int id = employees.columnIndex(QStringLiteral("EmployeeID"));
        // Checked before the index is used on the columns, so a missing column fails the test
        // instead of reading out of bounds.
        QVERIFY(id >= 0);
        QVERIFY(employees.columns[id].indexed);
        QVERIFY(employees.columns[id].autoNumber);

        // Region is Null for some customers and present for others.
        const Table customers = db->readTable(QStringLiteral("Customers"));
        const int region = customers.columnIndex(QStringLiteral("Region"));
        QVERIFY(region >= 0);
        // Empty but non-Null texts count in neither total. Both totals must end above zero, so a
        // reader that made every Region Null, or none, would fail.
        int nulls = 0, texts = 0;
        for (const Row& r : customers.rows) {
            if (r.values[region].isNull())
                ++nulls;
            else if (!r.values[region].toText().isEmpty())
                ++texts;
        }
        QVERIFY(nulls > 0);
        QVERIFY(texts > 0);
    }

    void oleObjectsSpanningPagesAreComplete_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // Qt Test stores a plain string literal as a QString, which is the type these columns
        // declare.
        QTest::newRow("Categories.Picture") << "Categories"
                                            << "Picture";
        QTest::newRow("Employees.Photo") << "Employees"
                                         << "Photo";
    }

    void oleObjectsSpanningPagesAreComplete() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const QString path = requireSample(QStringLiteral("nwind.mdb"));
        if (path.isEmpty())
            QSKIP("shared test data folder is absent");
        if (!support::haveMdbTools())
            QSKIP("mdbtools command-line tools are not installed");
        auto db = Database::open(path, Database::Mode::ReadOnly);
        const Table t = db->readTable(table);
        const int c = t.columnIndex(column);
        QVERIFY(c >= 0);
        QCOMPARE(t.columns[c].type, ColumnType::OleObject);
        const std::vector<QJsonObject> theirs = support::mdbJsonRows(path, table);
        QCOMPARE(t.rows.size(), theirs.size());
        int multiPage = 0;
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const QByteArray ours = t.rows[r].values[c].toBytes();
            const QByteArray expected = QByteArray::fromBase64(theirs[r]
                                                                   .value(column)
                                                                   .toObject()
                                                                   .value(QStringLiteral("$binary"))
                                                                   .toString()
                                                                   .toLatin1());
            // Sizes are compared first so that a truncated object is reported with both lengths.
            // The content check after it says only whether the bytes are equal.
            QCOMPARE(ours.size(), expected.size());
            QVERIFY(ours == expected);
            // A Jet 3 page has 2048 bytes, so a longer object can't fit on one page and must have
            // been joined from several.
            if (ours.size() > 2048)
                ++multiPage;
        }
        // Without at least one such object the test would pass without having exercised the
        // joining of pages.
        QVERIFY(multiPage > 0);
    }

    void writerMadeBankReadsBackExactly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("bank.mdb"));
        const QString password = QStringLiteral("k3y9pass0z");
        // 9000 bytes need at least three pages of 4096. The pattern starts 3, 10, 17 and runs
        // through all 256 byte values before it repeats, so zero bytes occur inside the data and a
        // lost or shifted byte shows up.
        QByteArray picture(9000, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7 + 3);
        // 3003 characters take 6006 bytes as UTF-16, more than one 4096-byte page. The character
        // is outside Latin-1, and the ending reveals a text that was cut short.
        const QString longText = QString(3000, QChar(0x9898)) + QStringLiteral("end");
        TableDefinition questions{QStringLiteral("pictures1"),
                                  {{QStringLiteral("sn"), ColumnType::LongInteger, 0},
                                   {QStringLiteral("pic"), ColumnType::OleObject, 0},
                                   {QStringLiteral("answer"), ColumnType::Text, 4},
                                   {QStringLiteral("note"), ColumnType::Memo, 0}},
                                  {}};
        // The sn values 2, 1, -5 are deliberately unsorted: rows are compared by position below,
        // so reading must return them in the order they were added.
        questions.rows.push_back({Value::integer(2), Value::bytes(picture),
                                  Value::text(QStringLiteral("B")), Value::text(longText)});
        // This row and the next put empty values and Nulls in opposite places: pic is empty here
        // and Null there, note is Null here and empty there.
        questions.rows.push_back(
            {Value::integer(1), Value::bytes(QByteArray()), Value::text(QString()), Value()});
        questions.rows.push_back({Value::integer(-5), Value(), Value(), Value::text(QString())});
        TableDefinition users{QStringLiteral("UserInfo"),
                              {{QStringLiteral("userid"), ColumnType::LongInteger, 0},
                               {QStringLiteral("CompleteNum"), ColumnType::LongInteger, 0}},
                              {}};
        createDatabase(path, {questions, users}, password);

        auto db = Database::open(path, Database::Mode::ReadOnly, password);
        QVERIFY(db->isJet4());
        // Tables are listed in the order they were handed to createDatabase().
        QCOMPARE(db->tableNames(), QStringList({"pictures1", "UserInfo"}));
        const Table t = db->readTable(QStringLiteral("pictures1"));
        QCOMPARE(t.rows.size(), questions.rows.size());
        for (size_t r = 0; r < t.rows.size(); ++r)
            for (size_t c = 0; c < questions.rows[r].size(); ++c)
                QVERIFY2(t.rows[r].values[c] == questions.rows[r][c],
                         qPrintable(QStringLiteral("row %1 column %2").arg(r).arg(c)));
        // The kinds are checked on their own, so telling empty from Null does not depend on how
        // Value compares the two.
        QCOMPARE(t.rows[1].values[1].kind(), Value::Kind::Bytes); // empty, not Null
        QCOMPARE(t.rows[1].values[2].kind(), Value::Kind::Text);
        QVERIFY(t.rows[2].values[1].isNull());
        QVERIFY(db->readTable(QStringLiteral("UserInfo")).rows.empty());

        // Optional second opinion: it shows that another reader gets the same picture, not just
        // that our writer and reader agree with each other. The checks above hold without it.
        if (support::haveMdbTools()) {
            const auto theirs = support::mdbJsonRows(path, QStringLiteral("pictures1"));
            QCOMPARE(theirs.size(), t.rows.size());
            QCOMPARE(QByteArray::fromBase64(theirs[0]
                                                .value(QStringLiteral("pic"))
                                                .toObject()
                                                .value(QStringLiteral("$binary"))
                                                .toString()
                                                .toLatin1()),
                     picture);
        }
    }

    void wrongPasswordIsRefused_data() {
        QTest::addColumn<QString>("given");
        // Differs from the real password in the last character only, so a comparison of just the
        // beginning would let it through.
        QTest::newRow("wrong") << QStringLiteral("k3y9pass0y");
        QTest::newRow("none") << QString();
        QTest::newRow("different case") << QStringLiteral("K3Y9PASS0Z");
    }

    void wrongPasswordIsRefused() {
        QFETCH(QString, given);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("locked.mdb"));
        const QString password = QStringLiteral("k3y9pass0z");
        createDatabase(path,
                       {{QStringLiteral("UserInfo"),
                         {{QStringLiteral("userid"), ColumnType::LongInteger, 0}},
                         {{Value::integer(1)}}}},
                       password);
        // open() has to throw. If it returns, QFAIL ends the test, and an exception of another
        // type is not caught here and fails it as well.
        try {
            Database::open(path, Database::Mode::Update, given);
            QFAIL("opened with a wrong password");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Password);
            const QString message = QString::fromUtf8(e.what());
            QVERIFY(!message.isEmpty());
            // The message may end up in front of a user or in a log, so it must reveal neither the
            // real password nor the one that was tried, in any letter case.
            QVERIFY(!message.contains(password, Qt::CaseInsensitive));
            // The empty case needs its own way out because every string contains the empty string.
            QVERIFY(given.isEmpty() || !message.contains(given, Qt::CaseInsensitive));
        }
        // The right password still opens the file and finds its row, so the refusal came from the
        // password and the failed attempt in Update mode left the data readable.
        QCOMPARE(Database::open(path, Database::Mode::ReadOnly, password)
                     ->readTable(QStringLiteral("UserInfo"))
                     .rows.size(),
                 size_t(1));
    }

    void missingTableIsNotFound() {
        const QString path = requireSample(QStringLiteral("DateTestDatabase.mdb"));
        if (path.isEmpty())
            QSKIP("shared test data folder is absent");
        auto db = Database::open(path, Database::Mode::ReadOnly);
        try {
            db->readTable(QStringLiteral("NoSuchTable"));
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::NotFound);
            // The error has to name the table that was asked for, so that the message is useful by
            // itself.
            QVERIFY(QString::fromStdString(e.what()).contains(QStringLiteral("NoSuchTable")));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// afterwards because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
