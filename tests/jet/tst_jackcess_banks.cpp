// The banks under tests/jackcess_banks whose UserInfo has the indexes
// Access's table designer adds (userid, CompleteNum), read back by Jackcess
// through VerifyIndexes.java: every index lists the rows MakeBanks.java wrote,
// with the keys our engine makes for those values; the full leaf is full; and
// the verifier fails on a copy with an index byte changed.

#include "support_jackcess.h"
#include "support_mdbtools.h"

#include "database/jet/index_key.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using jet::ColumnType;
using jet::Value;
using jet::detail::columnKey;

namespace {

const QString users = QStringLiteral("UserInfo");

QString bankPath(const QString& name) {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/") + name;
}

// userinfo-full-leaf.mdb: 1000 rows with CompleteNum 20, 40, ... 20000, then
// 300 rows with 6070, 6090, ... 12070; 255 rows to a data page.
constexpr int kFullLeafRows = 1300;
const quint32 kFullLeafDataPages[] = {68, 70, 71, 78, 82, 85};

QString fullLeafRowId(int userid) {
    return QStringLiteral("%1:%2")
        .arg(kFullLeafDataPages[(userid - 1) / 255])
        .arg((userid - 1) % 255);
}

int fullLeafCompleteNum(int userid) {
    return userid <= 1000 ? 20 * userid : 20 * (userid - 1001 + 303) + 10;
}

// "rowId value" for each row of the full leaf bank, by userid or by CompleteNum.
QStringList fullLeafEntries(bool byCompleteNum) {
    std::vector<int> order;
    for (int u = 1; u <= kFullLeafRows; ++u)
        order.push_back(u);
    if (byCompleteNum)
        std::sort(order.begin(), order.end(),
                  [](int a, int b) { return fullLeafCompleteNum(a) < fullLeafCompleteNum(b); });
    QStringList out;
    for (int u : order)
        out << fullLeafRowId(u) + QLatin1Char(' ') +
                   QString::number(byCompleteNum ? fullLeafCompleteNum(u) : u);
    return out;
}

} // namespace

class TestJackcessBanks : public QObject {
    Q_OBJECT
private slots:
    void indexesListTheRowsWritten_data();
    void indexesListTheRowsWritten();
    void fullLeafHasNoRoomForTheSavedValue();
    void changedIndexByteFails_data();
    void changedIndexByteFails();
};

void TestJackcessBanks::indexesListTheRowsWritten_data() {
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QStringList>("byUserid"); // "rowId userid" in PrimaryKey's and userid's order
    QTest::addColumn<QStringList>("byCompleteNum"); // "rowId CompleteNum" in CompleteNum's order
    QTest::addColumn<bool>("text");                 // CompleteNum is Text, else Long Integer
    QTest::addColumn<bool>("ascending");            // the CompleteNum index's order

    const QStringList one{QStringLiteral("68:0 1")};
    QTest::newRow("autoindex") << QStringLiteral("userinfo-autoindex.mdb") << one
                               << QStringList{QStringLiteral("68:0 5")} << false << true;
    QTest::newRow("descending") << QStringLiteral("userinfo-descending.mdb")
                                << QStringList{QStringLiteral("68:0 1"), QStringLiteral("68:1 2"),
                                               QStringLiteral("68:2 3")}
                                << QStringList{QStringLiteral("68:1 9"), QStringLiteral("68:0 5"),
                                               QStringLiteral("68:2 2")}
                                << false << false;
    QTest::newRow("empty") << QStringLiteral("userinfo-empty-three-indexes.mdb") << QStringList()
                           << QStringList() << false << true;
    QTest::newRow("key without default") << QStringLiteral("userinfo-key-no-default.mdb")
                                         << QStringList() << QStringList() << false << true;
    QTest::newRow("full leaf") << QStringLiteral("userinfo-full-leaf.mdb") << fullLeafEntries(false)
                               << fullLeafEntries(true) << false << true;
    QTest::newRow("text CompleteNum") << QStringLiteral("userinfo-text-completenum.mdb") << one
                                      << QStringList{QStringLiteral("68:0 5")} << true << true;
}

void TestJackcessBanks::indexesListTheRowsWritten() {
    QFETCH(QString, bank);
    QFETCH(QStringList, byUserid);
    QFETCH(QStringList, byCompleteNum);
    QFETCH(bool, text);
    QFETCH(bool, ascending);

    const support::JackcessReading reading = support::readIndexesWithJackcess(bankPath(bank));
    if (!reading.skipReason.isEmpty())
        QSKIP(qPrintable(reading.skipReason));
    QVERIFY2(reading.passed, qPrintable(reading.failure));
    const std::pair<QString, QStringList> indexes[] = {
        {QStringLiteral("PrimaryKey"), byUserid},
        {QStringLiteral("userid"), byUserid},
        {QStringLiteral("CompleteNum"), byCompleteNum}};
    for (const auto& [index, expected] : indexes) {
        const bool textKey = text && index == QLatin1String("CompleteNum");
        const bool descending = !ascending && index == QLatin1String("CompleteNum");
        QCOMPARE(reading.indexField(users, index, QStringLiteral("entries")).toInt(),
                 expected.size());
        QCOMPARE(reading.indexField(users, index, QStringLiteral("rows")).toInt(), expected.size());
        const std::vector<support::JackcessEntry> listed = reading.entries(users, index);
        QCOMPARE(listed.size(), size_t(expected.size()));
        for (int i = 0; i < expected.size(); ++i) {
            const support::JackcessEntry& e = listed[size_t(i)];
            QCOMPARE(e.rowId + QLatin1Char(' ') + e.values.join(QLatin1Char(' ')), expected[i]);
            // Jackcess keys the value as our engine does; a descending
            // column's key is the ascending key with every bit inverted.
            const QString value = e.values.value(0);
            std::optional<QByteArray> key =
                textKey ? columnKey(ColumnType::Text, Value::text(value))
                        : columnKey(ColumnType::LongInteger, Value::integer(value.toLongLong()));
            QVERIFY(key);
            if (descending)
                for (char& c : *key)
                    c = char(~c);
            QCOMPARE(e.key.toHex(), key->toHex());
        }
    }
}

// userinfo-full-leaf.mdb: the CompleteNum index's root 67 has three leaves,
// 77, 81 and 76 (its child tail). Leaf 81 holds 602 entries with 1 byte free:
// saving 9005 into the row with userid 1 (CompleteNum 20, in leaf 77) puts
// an entry that needs 6 bytes there, between 9000 and 9010.
void TestJackcessBanks::fullLeafHasNoRoomForTheSavedValue() {
    const support::JackcessReading reading =
        support::readIndexesWithJackcess(bankPath(QStringLiteral("userinfo-full-leaf.mdb")));
    if (!reading.skipReason.isEmpty())
        QSKIP(qPrintable(reading.skipReason));
    QVERIFY2(reading.passed, qPrintable(reading.failure));
    const QString index = QStringLiteral("CompleteNum");
    QCOMPARE(reading.indexField(users, index, QStringLiteral("root")), QStringLiteral("67"));

    const std::vector<support::JackcessIndexPage> pages = reading.pages(users, index);
    QCOMPARE(pages.size(), size_t(4));
    QVERIFY(!pages[0].leaf);
    QCOMPARE(pages[0].number, 67u);
    QCOMPARE(pages[0].entries, 2);
    QCOMPARE(pages[0].childTail, 76u);
    QList<quint32> leaves;
    for (size_t i = 1; i < pages.size(); ++i)
        leaves << pages[i].number;
    QCOMPARE(leaves, (QList<quint32>{77, 81, 76}));
    const support::JackcessIndexPage& full = pages[2];
    QVERIFY(full.leaf);
    QCOMPARE(full.entries, 602);
    QCOMPARE(full.freeBytes, 1);
    QCOMPARE(full.prefixLength, 3);
    QCOMPARE(full.previous, 77u);
    QCOMPARE(full.next, 76u);

    // The full leaf's entries are the 303rd to the 904th.
    const std::vector<support::JackcessEntry> entries = reading.entries(users, index);
    const int first = pages[1].entries;
    const int last = first + full.entries - 1;
    QCOMPARE(entries[size_t(first)].values, QStringList{QStringLiteral("6060")});
    QCOMPARE(entries[size_t(last)].values, QStringList{QStringLiteral("12080")});
    int before = -1;
    for (int i = first; i <= last; ++i)
        if (entries[size_t(i)].values.value(0).toInt() < 9005)
            before = i;
    QVERIFY(before > first && before < last);
    QCOMPARE(entries[size_t(before)].values.value(0), QStringLiteral("9000"));
    QCOMPARE(entries[size_t(before + 1)].values.value(0), QStringLiteral("9010"));
    QCOMPARE(entries[0].rowId, QStringLiteral("68:0")); // userid 1, in leaf 77

    const std::optional<QByteArray> key = columnKey(ColumnType::LongInteger, Value::integer(9005));
    QVERIFY(key);
    QCOMPARE(key->left(full.prefixLength), entries[size_t(first)].key.left(full.prefixLength));
    QVERIFY(int(key->size()) + 4 - full.prefixLength > full.freeBytes);
}

void TestJackcessBanks::changedIndexByteFails_data() {
    QTest::addColumn<QString>("bank");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("changes"); // offset in the page, then the bits to flip, ...
    QTest::addColumn<QString>("message");

    const QString descending = QStringLiteral("userinfo-descending.mdb");
    const QString fullLeaf = QStringLiteral("userinfo-full-leaf.mdb");
    // Leaf 67 of the descending bank: 9 (68:1), 5 (68:0), 2 (68:2), 9 bytes each.
    QTest::newRow("key byte") << descending << 67 << QList<int>{484, 0x01}
                              << QStringLiteral("entry of row 68:1 has key 807ffffff7");
    QTest::newRow("row number") << descending << 67 << QList<int>{488, 0x01}
                                << QStringLiteral("entry of row 68:0 has key");
    QTest::newRow("free bytes") << descending << 67 << QList<int>{2, 0x01}
                                << QStringLiteral("says 3588 bytes free");
    // The autoindex bank's only CompleteNum entry (its end bit is bit 9)
    // taken out, with the free bytes to match.
    QTest::newRow("entry left out")
        << QStringLiteral("userinfo-autoindex.mdb") << 67 << QList<int>{28, 0x02, 2, 0x37}
        << QStringLiteral("row 68:0 has no entry");
    QTest::newRow("order within a leaf")
        << fullLeaf << 81 << QList<int>{1000, 0x10} << QStringLiteral("Unexpected order");
    QTest::newRow("previous leaf")
        << fullLeaf << 81 << QList<int>{12, 0x01} << QStringLiteral("prevPageNumber");
    QTest::newRow("node made a leaf")
        << fullLeaf << 67 << QList<int>{0, 0x07} << QStringLiteral("Leaf page has tail");
}

void TestJackcessBanks::changedIndexByteFails() {
    QFETCH(QString, bank);
    QFETCH(int, page);
    QFETCH(QList<int>, changes);
    QFETCH(QString, message);

    const QString unavailable = support::jackcessUnavailable();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = support::copyInto(dir, bankPath(bank), bank);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    for (int i = 0; i + 1 < changes.size(); i += 2) {
        const qint64 at = qint64(page) * 4096 + changes[i];
        QVERIFY(file.seek(at));
        char byte = 0;
        QVERIFY(file.getChar(&byte));
        QVERIFY(file.seek(at));
        QVERIFY(file.putChar(char(byte ^ changes[i + 1])));
    }
    file.close();

    const support::JackcessReading reading = support::readIndexesWithJackcess(path);
    QVERIFY(!reading.passed);
    QVERIFY2(reading.failure.contains(message), qPrintable(reading.failure));
}

QTEST_APPLESS_MAIN(TestJackcessBanks)
#include "tst_jackcess_banks.moc"
