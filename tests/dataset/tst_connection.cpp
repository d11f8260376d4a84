/*
 * Checks which connection strings and select texts the dataset layer accepts, what its refusals
 * say and how column values read back. The cases write real bank files, through support::Bank or
 * jet::createDatabase, and open them with a connection and then a query. A refusal is a thrown
 * dataset::DatabaseError, whose text messageOf() returns for comparison. Connections built by hand
 * are given the select texts with setSelectTexts() before a query opens on them.
 */
#include "support_banks.h"

#include <QDir>
#include <QtTest>

using support::Bank;
using support::BankContents;

namespace {

// The keys are stored as 3, 1, 2, so the first row in key order (sn 1) is not the first one
// stored. The blank in " b" shows whether text is trimmed, and sn 2 has an empty answer that must
// not turn into Null.
BankContents threeQuestions() {
    BankContents contents;
    contents.questions = {{3, QStringLiteral("C")}, {1, QStringLiteral(" b")}, {2, QString()}};
    contents.completeNums = {37};
    return contents;
}

// Returns an empty text when nothing is thrown, so a caller that looks for an expected part fails
// then too. Exceptions of other types pass through.
QString messageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const dataset::DatabaseError& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

// Qt Test runs the slot ending in _data first to fill the table, then the slot of the same name
// once for each row. Each test builds its own bank, so none depends on what another left behind.
class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void acceptsConnectionStringForms_data();
    void acceptsConnectionStringForms();
    void refusesBadConnectionData_data();
    void refusesBadConnectionData();
    void connectionStateChanges();
    void runsTheThreeSelectTexts_data();
    void runsTheThreeSelectTexts();
    void refusesOtherTexts_data();
    void refusesOtherTexts();
    void needsAnOpenConnection();
    void missingTableOrKeyColumn_data();
    void missingTableOrKeyColumn();
    void readsColumnValues();
    void emptyTableGivesNullValues();
};

void ConnectionTest::acceptsConnectionStringForms_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("pattern"); // %1 the file, %2 the password

    const QString usual = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                                         "Persist Security Info=False;"
                                         "Jet OLEDB:Database Password=%2");
    QTest::newRow("as the program builds it") << "bank" << support::kPassword << usual;
    // The provider's name, a value and not a key, is in lower case here too.
    QTest::newRow("keys in other case")
        << "bank" << support::kPassword
        << "provider=microsoft.jet.oledb.4.0;DATA SOURCE=%1;persist security info=false;"
           "JET OLEDB:DATABASE PASSWORD=%2";
    // The blank after %1 must not become part of the path, and the password comes first, so no
    // fixed order of keys can be assumed.
    QTest::newRow("blanks around keys, other order, trailing separator")
        << "bank" << support::kPassword
        << " Jet OLEDB:Database Password=%2; Data Source=%1 ;Provider=Microsoft.Jet.OLEDB.4.0;";
    // The semicolon falls inside the Data Source value: "…/题库 a;b/data.dat;Persist Security
    // Info=False". Cutting the string at each semicolon would end the path after "a".
    QTest::newRow("path with a semicolon and blanks") << "题库 a;b" << support::kPassword << usual;
    // Only the first = of the part separates key and value; the password is "a=b c 9", with its
    // blanks.
    QTest::newRow("password with = and blanks") << "bank"
                                                << "a=b c 9" << usual;
    QTest::newRow("no password on a bank without one") << "bank"
                                                       << "" << usual;
}

void ConnectionTest::acceptsConnectionStringForms() {
    QFETCH(QString, folderName);
    QFETCH(QString, password);
    QFETCH(QString, pattern);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(folderName));
    const QString path = dir.filePath(folderName + QStringLiteral("/data.dat"));
    // Only the question table is written, so this also shows that opening a connection does not
    // ask for the other tables.
    jet::createDatabase(path, {support::questionTable(threeQuestions().questions)}, password);

    dataset::Connection connection;
    connection.setSelectTexts(questionbank::selectTexts());
    connection.setLoginPrompt(false);
    QVERIFY(!connection.loginPrompt());
    // arg() with two texts fills both markers in one pass, so it does not matter which comes
    // first, and a marker inside the path would not be filled again.
    connection.setConnectionString(pattern.arg(path, password));
    connection.open();
    QVERIFY(connection.connected());
    auto query = support::openQuery(connection, questionbank::questionTable().selectText);
    QCOMPARE(query->recordCount(), 3);
}

void ConnectionTest::refusesBadConnectionData_data() {
    QTest::addColumn<QString>("connectionString"); // %1 the bank's path
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("wrong password")
        << support::connectionStringFor("%1", "wrongpass1") << "数据库密码不正确";
    QTest::newRow("no password") << support::connectionStringFor("%1", "") << "数据库密码不正确";
    // Passwords are compared with their case, unlike the keys of the connection string.
    QTest::newRow("password in other case")
        << support::connectionStringFor("%1", support::kPassword.toUpper()) << "数据库密码不正确";
    // The marker is replaced inside the longer text, which gives "…/data.dat.missing", a file that
    // was never created.
    QTest::newRow("missing file") << support::connectionStringFor("%1.missing") << "无法打开题库";
    QTest::newRow("folder instead of a file")
        << support::connectionStringFor("%1/..") << "无法打开题库";
    QTest::newRow("no data source")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=x"
        << "没有指定题库文件";
    QTest::newRow("other provider") << "Provider=SQLOLEDB;Data Source=%1"
                                    << "数据提供程序不受支持";
    QTest::newRow("not a connection string") << "%1"
                                             << "格式不正确";
    QTest::newRow("empty") << ""
                           << "数据提供程序不受支持";
}

void ConnectionTest::refusesBadConnectionData() {
    QFETCH(QString, connectionString);
    QFETCH(QString, expectedText);

    Bank bank(threeQuestions());
    QVERIFY(bank.isValid());
    dataset::Connection connection;
    // replace() quietly leaves a text without %1 as it is, such as the one with no data source,
    // where arg() would print a warning.
    connection.setConnectionString(
        QString(connectionString).replace(QStringLiteral("%1"), bank.path()));
    const QString message = messageOf([&] { connection.open(); });
    QVERIFY2(message.contains(expectedText), qPrintable(message));
    QVERIFY(!connection.connected());
    // The password never shows, neither the right one nor the one given.
    QVERIFY(!message.contains(support::kPassword, Qt::CaseInsensitive));
    QVERIFY(!message.contains(QStringLiteral("wrongpass1")));
    // After a failed open there is no bank to hand out, so asking for it must throw too.
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, connection.database());
}

void ConnectionTest::connectionStateChanges() {
    Bank bank(threeQuestions());
    dataset::Connection connection;
    QVERIFY(connection.loginPrompt());
    QVERIFY(!connection.connected());
    connection.close(); // closing a closed connection does nothing
    connection.setConnectionString(support::connectionStringFor(bank.path()));
    connection.open();
    QVERIFY(connection.connected());
    connection.open(); // opening an open connection does nothing
    QVERIFY(connection.connected());
    // The string cannot change while the connection is open. The open() further down also shows
    // that the refused "x" did not replace the good string, since it succeeds without a new one.
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError,
                             connection.setConnectionString(QStringLiteral("x")));
    connection.close();
    QVERIFY(!connection.connected());
    connection.open();
    QVERIFY(connection.connected());
}

void ConnectionTest::runsTheThreeSelectTexts_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstValue");

    // " b" belongs to sn 1, the lowest key but the second row stored, so the value proves both the
    // sorting and the kept blank.
    QTest::newRow("questions") << questionbank::questionTable().selectText << "answer" << 3 << " b";
    // versionTable() stores VerID 2 first; the row with VerID 1 must still come out on top.
    QTest::newRow("version") << questionbank::versionTable().selectText << "GroupName" << 2
                             << "初级组";
    // The column holds the integer 37, which asString() gives as decimal digits.
    QTest::newRow("progress") << questionbank::progressTable().selectText << "CompleteNum" << 1
                              << "37";
}

void ConnectionTest::runsTheThreeSelectTexts() {
    QFETCH(QString, select);
    QFETCH(QString, column);
    QFETCH(int, rows);
    QFETCH(QString, firstValue);

    // The two blanks before "order by" are part of the accepted text. Tidying them to one would
    // make the query fail, as refusesOtherTexts() shows.
    QCOMPARE(select.count(QStringLiteral("  order by")), 1);
    Bank bank(threeQuestions());
    auto connection = bank.connect();
    dataset::Query query;
    query.setConnection(connection.get());
    query.clearSql();
    query.setSql(select);
    QCOMPARE(query.sql(), select);
    query.open();
    query.first();
    QCOMPARE(query.recordCount(), rows);
    QCOMPARE(query.fieldByName(column).asString(), firstValue);
}

void ConnectionTest::refusesOtherTexts_data() {
    QTest::addColumn<QString>("select");

    // The rows below each differ from an accepted text in some detail, so they pass only if the
    // whole text is compared exactly.
    const QString question = questionbank::questionTable().selectText;
    QTest::newRow("one blank before order") << "select * from pictures1 order by sn ASC";
    QTest::newRow("other case") << question.toUpper();
    QTest::newRow("trailing semicolon") << question + ";";
    // The accepted text is the beginning of this one, so a check of the beginning alone would let
    // the second statement through.
    QTest::newRow("a second statement") << question + "; delete from UserInfo";
    QTest::newRow("other table") << "select * from MSysObjects  order by Id ASC";
    QTest::newRow("descending") << "select * from pictures1  order by sn DESC";
    QTest::newRow("empty") << "";
}

void ConnectionTest::refusesOtherTexts() {
    QFETCH(QString, select);

    Bank bank(threeQuestions());
    auto connection = bank.connect();
    dataset::Query query;
    query.setConnection(connection.get());
    query.setSql(select);
    // The error comes from open(); setSql() runs outside messageOf(), so if it threw, the test
    // would fail.
    const QString message = messageOf([&] { query.open(); });
    QVERIFY2(message.contains(QStringLiteral("查询语句")), qPrintable(message));
    QVERIFY(!query.active());
}

void ConnectionTest::needsAnOpenConnection() {
    Bank bank(threeQuestions());
    dataset::Query query;
    query.setSql(questionbank::questionTable().selectText);
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, query.open()); // no connection at all

    dataset::Connection connection;
    connection.setSelectTexts(questionbank::selectTexts());
    connection.setConnectionString(support::connectionStringFor(bank.path()));
    query.setConnection(&connection);
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, query.open()); // not connected
    QVERIFY(!query.active());

    connection.open();
    // This is the query that was refused twice above. It opens now without being set up again, so
    // a failed open() leaves nothing behind that blocks a later one.
    query.open();
    QCOMPARE(query.recordCount(), 3);
}

void ConnectionTest::missingTableOrKeyColumn_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("no UserInfo table")
        << questionbank::progressTable().selectText << "缺少数据表 UserInfo";
    QTest::newRow("no VerID column") << questionbank::versionTable().selectText << "缺少字段 VerID";
}

void ConnectionTest::missingTableOrKeyColumn() {
    QFETCH(QString, select);
    QFETCH(QString, expectedText);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    jet::TableDefinition version = support::versionTable();
    // versionTable() returns a fresh definition, so the new name affects this bank only. Column 0
    // is VerID, the key by which the version query sorts.
    version.columns[0].name = QStringLiteral("ID");
    // UserInfo is left out and VerID renamed in the same file, so one bank serves both rows of the
    // data table.
    jet::createDatabase(path, {support::questionTable(threeQuestions().questions), version},
                        support::kPassword);

    dataset::Connection connection;
    connection.setSelectTexts(questionbank::selectTexts());
    connection.setConnectionString(support::connectionStringFor(path));
    // Opening the connection must succeed despite both gaps; they show only when a query needs the
    // table or the column.
    connection.open();
    dataset::Query query;
    query.setConnection(&connection);
    query.setSql(select);
    const QString message = messageOf([&] { query.open(); });
    QVERIFY2(message.contains(expectedText), qPrintable(message));
    QVERIFY(!query.active());
    // A query that failed to open stands at both ends at once, so a loop that runs until eof()
    // stops without reading a row.
    QVERIFY(query.bof() && query.eof());
}

void ConnectionTest::readsColumnValues() {
    Bank bank(threeQuestions());
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::questionTable().selectText);

    // No first() is called: a freshly opened query already stands on its first row, here sn 1.
    QCOMPARE(query->fieldByName(QStringLiteral("SN")).asInteger(), 1); // names in any case
    QCOMPARE(query->fieldByName(QStringLiteral("pic")).asBytes(), QByteArray("picture of 1"));
    QCOMPARE(query->fieldByName(QStringLiteral("answer")).asString(), QStringLiteral(" b"));
    query->next();
    const dataset::Field answer = query->fieldByName(QStringLiteral("answer"));
    QVERIFY(!answer.isNull()); // the empty text is a value, not Null
    QCOMPARE(answer.asString(), QString());
    QCOMPARE(answer.name(), QStringLiteral("answer"));
    // A text that is no number must throw here and not quietly read as 0.
    QVERIFY_THROWS_EXCEPTION(dataset::DatabaseError, answer.asInteger());
    query->next();
    // The third row in key order is sn 3, which was stored first.
    QCOMPARE(query->fieldByName(QStringLiteral("sn")).asString(), QStringLiteral("3"));

    // The column is called "pic", so the longer name must not match it. The error has to name the
    // column asked for.
    const QString message = messageOf([&] { query->fieldByName(QStringLiteral("picture")); });
    QVERIFY2(message.contains(QStringLiteral("picture")), qPrintable(message));
}

void ConnectionTest::emptyTableGivesNullValues() {
    // No progress numbers are given, but withUserInfo stays true: the table exists with no rows,
    // so the query opens, unlike the one on a missing table.
    BankContents contents;
    Bank bank(contents);
    auto connection = bank.connect();
    auto query = support::openQuery(*connection, questionbank::progressTable().selectText);
    QCOMPARE(query->recordCount(), 0);
    // With no current row the field is still found by its name and reads as Null, giving empty
    // text and empty bytes instead of an error.
    const dataset::Field value = query->fieldByName(QStringLiteral("CompleteNum"));
    QVERIFY(value.isNull());
    QCOMPARE(value.asString(), QString());
    QVERIFY(query->fieldByName(QStringLiteral("userid")).asBytes().isEmpty());
}

// The guiless main creates no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(ConnectionTest)
#include "tst_connection.moc"
