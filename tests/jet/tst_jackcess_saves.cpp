// Progress saves by our engine into banks Jackcess made in the shapes
// Access's table designer leaves (tests/jackcess_banks), read back after
// each save by Jackcess through VerifyIndexes.java: its own check of every
// index page passes, and every index lists each row once with the row's key.

#include "support_jackcess.h"
#include "support_mdbtools.h"

#include "database/jet/database.h"
#include "database/jet/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace jet;

namespace {

const QString users = QStringLiteral("UserInfo");
const QString completeNum = QStringLiteral("CompleteNum");

// CompleteNum of each row in the order the CompleteNum index lists them.
QStringList listedProgress(const support::JackcessReading& reading) {
    QStringList values;
    for (const support::JackcessEntry& e : reading.entries(users, completeNum))
        values << e.values.value(0);
    return values;
}

} // namespace

class TestJackcessSaves : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString copyOf(const QString& bank) {
        const QString path = dir_.filePath(bank);
        QFile::remove(path);
        if (!QFile::copy(QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/") + bank, path))
            return QString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Jackcess reads the bank back; returns the reading (skips the test
    // where Jackcess cannot run).
    support::JackcessReading verified(const QString& path) {
        support::JackcessReading reading = support::readIndexesWithJackcess(path);
        if (reading.skipReason.isEmpty() && !reading.passed)
            qWarning("%s", qPrintable(reading.failure));
        return reading;
    }

private slots:
    void initTestCase() {
        const QString why = support::jackcessUnavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void savesKeepEveryIndex_data() {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<int>("row");   // the row saved into, by storage order; -1: a new row
        QTest::addColumn<bool>("text"); // CompleteNum is a Text column
        QTest::addColumn<QList<int>>("saves");
        QTest::addColumn<QStringList>("listed"); // CompleteNum in index order afterwards
        QTest::addColumn<int>("leaves");         // CompleteNum's leaf pages afterwards
        QTest::newRow("the designer's indexes, one row")
            << "userinfo-autoindex.mdb" << 0 << false << QList<int>{37, 5, 1000, 1000}
            << QStringList{"1000"} << 1;
        QTest::newRow("descending index, three rows")
            << "userinfo-descending.mdb" << 0 << false << QList<int>{1, 12, 7}
            << QStringList{"9", "7", "2"} << 1;
        QTest::newRow("empty table with three indexes: the first save adds the row")
            << "userinfo-empty-three-indexes.mdb" << -1 << false << QList<int>{20, 21, 57}
            << QStringList{"57"} << 1;
        // Leaf 81 of the CompleteNum index has one byte free; 9005 belongs
        // there, so it splits into two leaves.
        QTest::newRow("a full leaf splits") << "userinfo-full-leaf.mdb" << 0 << false
                                            << QList<int>{9005, 9015} << QStringList() << 4;
        // An index on another column holds a name in Chinese: it is not touched.
        QTest::newRow("an index on a Chinese name beside")
            << "userinfo-name-index.mdb" << 0 << false << QList<int>{37, 8} << QStringList{"8"}
            << 1;
        QTest::newRow("Text CompleteNum with its index")
            << "userinfo-text-completenum.mdb" << 0 << true << QList<int>{37, 1234, 8}
            << QStringList{"8"} << 1;
    }

    void savesKeepEveryIndex() {
        QFETCH(QString, bank);
        QFETCH(int, row);
        QFETCH(bool, text);
        QFETCH(QList<int>, saves);
        QFETCH(QStringList, listed);
        QFETCH(int, leaves);
        const QString path = copyOf(bank);
        QVERIFY(!path.isEmpty());
        const auto db = Database::open(path, Database::Mode::Update);
        RowLocation at;
        if (row >= 0)
            at = db->readTable(users).rows.at(size_t(row)).location;
        for (int value : saves) {
            if (!at.isValid())
                at = db->appendRow(users, completeNum, value);
            else if (text)
                db->setText(users, at, completeNum, QString::number(value));
            else
                db->setInteger(users, at, completeNum, value);
            const support::JackcessReading reading = verified(path);
            QVERIFY2(reading.passed, qPrintable(reading.failure));
        }
        const support::JackcessReading reading = verified(path);
        if (!listed.isEmpty())
            QCOMPARE(listedProgress(reading), listed);
        int leafPages = 0;
        for (const support::JackcessIndexPage& page : reading.pages(users, completeNum))
            leafPages += page.leaf ? 1 : 0;
        QCOMPARE(leafPages, leaves);
        if (support::haveMdbTools())
            QCOMPARE(int(support::mdbJsonRows(path, users).size()),
                     int(db->readTable(users).rows.size()));
    }

    // A plain required key without a default value: the first save, which
    // gives only CompleteNum, is refused and the file stays as it was.
    void keyWithoutDefaultRefusesTheFirstSave() {
        const QString path = copyOf(QStringLiteral("userinfo-key-no-default.mdb"));
        QVERIFY(!path.isEmpty());
        const QByteArray before = support::fileBytes(path);
        const auto db = Database::open(path, Database::Mode::Update);
        QVERIFY_THROWS_EXCEPTION(Error, db->appendRow(users, completeNum, 20));
        QCOMPARE(support::fileBytes(path), before);
    }
};

QTEST_GUILESS_MAIN(TestJackcessSaves)
#include "tst_jackcess_saves.moc"
