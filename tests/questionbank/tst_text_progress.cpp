// The practice progress in banks whose CompleteNum is not a Long Integer:
// a Text column holds the number as its decimal text, read back by the
// strict integer conversion; a column that cannot hold a number refuses the
// save and leaves the file as it was.

#include "database/jet/database.h"
#include "questionbank/bank_connection.h"
#include "questionbank/bank_errors.h"
#include "questionbank/bank_records.h"
#include "tests/testbanks/test_banks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString password = QStringLiteral("p7c2x9w4m1");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A bank whose UserInfo.CompleteNum has the given type (Text of `length`
// characters) and holds `stored` in its one row, or no row for Null.
void writeBank(const QString& path, jet::ColumnType type, int length, const jet::Value& stored,
               bool indexed) {
    testbanks::BankRecipe recipe;
    recipe.password = password;
    recipe.withDesignerIndexes = indexed;
    recipe.progress.clear();
    if (!stored.isNull())
        recipe.progress.push_back({jet::Value::integer(1), stored});
    std::vector<jet::TableDefinition> tables = testbanks::tablesOf(recipe);
    jet::ColumnDefinition& completeNum = tables.back().columns.at(1);
    completeNum.type = type;
    completeNum.textLength = length;
    jet::createDatabase(path, tables, password);
}

jet::Value storedValue(const QString& path) {
    const auto db = jet::Database::open(path, jet::Database::Mode::ReadOnly, password);
    const jet::Table table = db->readTable(QStringLiteral("UserInfo"));
    return table.rows.empty() ? jet::Value() : table.rows.front().values.at(1);
}

} // namespace

class BankProgressTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int banks_ = 0;

private slots:
    void textProgress_data() {
        QTest::addColumn<QString>("stored"); // "" for no row
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<int>("read"); // -1: unreadable, 0: nothing stored
        QTest::newRow("Text holding 5") << "5" << 255 << false << 5;
        QTest::newRow("indexed, as the table designer leaves it") << "5" << 255 << true << 5;
        QTest::newRow("leading blanks and a sign") << "  +12" << 255 << false << 12;
        QTest::newRow("hexadecimal") << "$1F" << 255 << true << 31;
        QTest::newRow("trailing blank does not convert") << "12 " << 255 << false << -1;
        QTest::newRow("words do not convert") << "abc" << 255 << true << -1;
        QTest::newRow("an empty table, then a first row") << "" << 255 << true << 0;
        QTest::newRow("a column of two characters") << "5" << 2 << false << 5;
    }

    // Reads the stored text, then saves 37 and 1234 and reads each back.
    void textProgress() {
        QFETCH(QString, stored);
        QFETCH(int, length);
        QFETCH(bool, indexed);
        QFETCH(int, read);
        const QString path = dir_.filePath(QStringLiteral("bank%1.dat").arg(++banks_));
        writeBank(path, jet::ColumnType::Text, length,
                  stored.isEmpty() ? jet::Value() : jet::Value::text(stored), indexed);
        const auto connection = questionbank::openBank(path, password);
        if (read < 0)
            QVERIFY_THROWS_EXCEPTION(questionbank::ProgressUnreadable,
                                     questionbank::readProgress(*connection));
        else
            QCOMPARE(questionbank::readProgress(*connection).value_or(0), read);

        questionbank::storeProgress(*connection, 37);
        QCOMPARE(questionbank::readProgress(*connection), std::optional<qint32>(37));
        QCOMPARE(storedValue(path), jet::Value::text(QStringLiteral("37")));
        const QByteArray before = bytesOf(path);
        if (length < 4) {
            QVERIFY_THROWS_EXCEPTION(questionbank::ProgressNotSaved,
                                     questionbank::storeProgress(*connection, 1234));
            QCOMPARE(bytesOf(path), before);
        } else {
            questionbank::storeProgress(*connection, 1234);
            QCOMPARE(questionbank::readProgress(*connection), std::optional<qint32>(1234));
        }
        const auto db = jet::Database::open(path, jet::Database::Mode::ReadOnly, password);
        const jet::Table table = db->readTable(QStringLiteral("UserInfo"));
        QCOMPARE(table.rows.size(), size_t(1));
        for (const jet::Index& index : table.indexes)
            QCOMPARE(db->readIndex(QStringLiteral("UserInfo"), index.name).size(), size_t(1));
    }

    // A Memo column cannot hold the number: the save is refused and the
    // bank stays byte for byte as it was.
    void columnThatCannotHoldANumber() {
        const QString path = dir_.filePath(QStringLiteral("memo.dat"));
        writeBank(path, jet::ColumnType::Memo, 0, jet::Value::text(QStringLiteral("7")), false);
        const QByteArray before = bytesOf(path);
        const auto connection = questionbank::openBank(path, password);
        QCOMPARE(questionbank::readProgress(*connection), std::optional<qint32>(7));
        try {
            questionbank::storeProgress(*connection, 37);
            QFAIL("the save was not refused");
        } catch (const questionbank::ProgressNotSaved& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("存不了练习进度")),
                     e.what());
        }
        QCOMPARE(bytesOf(path), before);
    }
};

QTEST_GUILESS_MAIN(BankProgressTest)
#include "tst_text_progress.moc"
