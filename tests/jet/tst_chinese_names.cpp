// Chinese in the column names and texts libmdb reads and in the path of the
// file, written and read back on every system (table names stay ASCII: the
// writer's catalog index sorts only those). On Windows the names go
// through the iconv of windows/iconv and the path through the ANSI code page
// or the file's short name.
#include "support_tables.h"

#include "database/jet/database.h"
#include "database/jet/writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace jet;

namespace {

const QString kPassword = QStringLiteral("q7k2m9x4ta");

TableDefinition questionsInChinese() {
    TableDefinition table;
    table.name = QStringLiteral("Questions");
    ColumnDefinition number;
    number.name = QStringLiteral("题号");
    ColumnDefinition answer;
    answer.name = QStringLiteral("答案（选项）");
    answer.type = ColumnType::Text;
    answer.textLength = 20;
    table.columns = {number, answer};
    table.rows.push_back({Value::integer(1), Value::text(QStringLiteral("甲：澄岫"))});
    table.rows.push_back({Value::integer(2), Value::text(QStringLiteral("B"))});
    return table;
}

} // namespace

class TestChineseNames : public QObject {
    Q_OBJECT
private slots:
    void readsAndWritesInAFolderNamedInChinese_data();
    void readsAndWritesInAFolderNamedInChinese();
};

void TestChineseNames::readsAndWritesInAFolderNamedInChinese_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("ASCII") << QStringLiteral("bank") << QStringLiteral("data.dat");
    QTest::newRow("Chinese folder") << QStringLiteral("澄岫 题库") << QStringLiteral("data.dat");
    QTest::newRow("Chinese folder and file")
        << QStringLiteral("信息学/初级组（第一套）") << QStringLiteral("模拟题库.dat");
    QTest::newRow("beyond the BMP and accents")
        << QStringLiteral("𠀀 Zoë") << QStringLiteral("data.dat");
}

void TestChineseNames::readsAndWritesInAFolderNamedInChinese() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(folder));
    const QString path = dir.filePath(folder + QLatin1Char('/') + file);
    createDatabase(path, {questionsInChinese(), support::progressTable()}, kPassword);

    auto db = Database::open(path, Database::Mode::Update, kPassword);
    QVERIFY(db->tableNames().contains(QStringLiteral("Questions")));
    const Table questions = db->readTable(QStringLiteral("Questions"));
    QCOMPARE(questions.columns.size(), size_t(2));
    QCOMPARE(questions.columns[1].name, QStringLiteral("答案（选项）"));
    QCOMPARE(questions.rows.size(), size_t(2));
    QCOMPARE(questions.rows[0].values[1], Value::text(QStringLiteral("甲：澄岫")));

    const Table progress = db->readTable(QStringLiteral("UserInfo"));
    db->setInteger(QStringLiteral("UserInfo"), progress.rows[0].location,
                   QStringLiteral("CompleteNum"), 42);
    db.reset();

    auto again = Database::open(path, Database::Mode::ReadOnly, kPassword);
    QCOMPARE(again->readTable(QStringLiteral("UserInfo")).rows[0].values[1], Value::integer(42));
}

QTEST_GUILESS_MAIN(TestChineseNames)
#include "tst_chinese_names.moc"
