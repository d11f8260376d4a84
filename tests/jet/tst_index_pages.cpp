/*
 * Tests the index code one layer at a time, without opening a Database. columnKey turns a value
 * into bytes that must sort as the values do, decodeIndexPage and encodeIndexPage must undo each
 * other byte for byte, and writeIndexTree must link pages into a tree that lists every entry in
 * order. Some expected keys and pages are bytes written by Access. walkTree reads a written tree
 * back through its page links, so the links are tested along with the entries.
 */
#include "support_mdbtools.h"

#include "database/jet/index_key.h"
#include "database/jet/index_page.h"
#include "database/jet/index_tree.h"

#include <QFile>
#include <QtTest>
#include <random>

using jet::ColumnType;
using jet::Value;
using namespace jet::detail;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

QByteArray pageOf(const QByteArray& file, quint32 number) {
    // Widened before multiplying, since a page number times 4096 can pass 32 bits. Page 7 starts
    // at byte 28672.
    return file.mid(qsizetype(number) * 4096, 4096);
}

// The last leaf entry below a page: an intermediate page's last child is its
// child tail when it has one.
IndexEntry lastBelow(jet::writer::PageStore& store, quint32 number) {
    // Goes down the right edge until it meets a leaf, which must hold at least one entry for
    // back() to be valid.
    const IndexPage page = decodeIndexPage(store.page(number));
    if (page.leaf)
        return page.entries.back();
    return lastBelow(store, page.childTail != 0 ? page.childTail : page.entries.back().childPage);
}

// Every leaf entry from the leftmost leaf along the next-page chain, checking
// on the way down that each intermediate entry is the last entry below its
// child.
std::vector<IndexEntry> walkTree(jet::writer::PageStore& store, quint32 root) {
    // A fault gives an empty list, which the caller notices as a wrong count. A tree without
    // entries gives one too, its root being an empty leaf.
    quint32 number = root;
    for (;;) {
        const IndexPage page = decodeIndexPage(store.page(number));
        if (page.leaf)
            break;
        for (const IndexEntry& parent : page.entries) {
            // An intermediate entry repeats the key and row address of the last entry under its
            // child, which is what lets a search choose the right child. A child tail has no such
            // entry to compare.
            const IndexEntry last = lastBelow(store, parent.childPage);
            if (last.key != parent.key || last.rowAddress != parent.rowAddress)
                return {};
        }
        number = page.entries.front().childPage;
    }
    std::vector<IndexEntry> entries;
    // Page 0 stands for no page: the leftmost leaf has to name it as its predecessor, and it ends
    // the chain after the last leaf. Each further leaf must name the one just read, so a wrong
    // link in either direction shows.
    quint32 previous = 0;
    while (number != 0) {
        const IndexPage page = decodeIndexPage(store.page(number));
        if (!page.leaf || page.previousPage != previous)
            return {};
        entries.insert(entries.end(), page.entries.begin(), page.entries.end());
        previous = number;
        number = page.nextPage;
    }
    return entries;
}

} // namespace
Q_DECLARE_METATYPE(jet::Value)

class TestIndexPages : public QObject {
    Q_OBJECT

private slots:
    void keysCompareAsTheValues_data();
    void keysCompareAsTheValues();
    void keysAsAccessWritesThem_data();
    void keysAsAccessWritesThem();
    void textWithoutSortCodeIsNotKeyed();
    void accessMadeCatalogIndexReadsBackAndEncodesAlike();
    void treeHoldsEveryEntryInOrder_data();
    void treeHoldsEveryEntryInOrder();
};

void TestIndexPages::keysCompareAsTheValues_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<Value>("smaller");
    QTest::addColumn<Value>("larger");
    QTest::newRow("null before the least long")
        << int(ColumnType::LongInteger) << Value() << Value::integer(-2147483648LL);
    // In plain two's complement -1 is ffffffff and would sort after 0, so the key has to turn the
    // sign bit over.
    QTest::newRow("negative before zero")
        << int(ColumnType::LongInteger) << Value::integer(-1) << Value::integer(0);
    // With the low byte first, 255 would be ff 00 and 256 would be 00 01, which sorts the wrong
    // way round. The key must start with the high byte.
    QTest::newRow("255 before 256")
        << int(ColumnType::LongInteger) << Value::integer(255) << Value::integer(256);
    QTest::newRow("integer sign") << int(ColumnType::Integer) << Value::integer(-32768)
                                  << Value::integer(32767);
    QTest::newRow("byte") << int(ColumnType::Byte) << Value::integer(9) << Value::integer(200);
    QTest::newRow("prefix first") << int(ColumnType::Text) << Value::text(QStringLiteral("Form"))
                                  << Value::text(QStringLiteral("Forms"));
    QTest::newRow("digits before letters")
        << int(ColumnType::Text) << Value::text(QStringLiteral("Z9"))
        << Value::text(QStringLiteral("ZA"));
    QTest::newRow("punctuation before letters")
        << int(ColumnType::Text) << Value::text(QStringLiteral("a_"))
        << Value::text(QStringLiteral("az"));
}

void TestIndexPages::keysCompareAsTheValues() {
    QFETCH(int, type);
    QFETCH(Value, smaller);
    QFETCH(Value, larger);
    const auto a = columnKey(ColumnType(type), smaller);
    const auto b = columnKey(ColumnType(type), larger);
    QVERIFY(a && b);
    QVERIFY(*a < *b);
}

void TestIndexPages::keysAsAccessWritesThem_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("key");
    // Bytes as they stand in the index pages of an Access-made catalog.
    QTest::newRow("root container id")
        << int(ColumnType::LongInteger) << Value::integer(0x0f000000) << hex("7f8f000000");
    // A Long Integer key is 7f and then the value, high byte first, with its sign bit turned over:
    // 0f000000 above becomes 8f000000, and the least value 80000000 becomes 00000000. A Null key
    // is the single byte 00, which puts it before any key that starts with 7f.
    QTest::newRow("least long") << int(ColumnType::LongInteger) << Value::integer(-2147483648LL)
                                << hex("7f00000000");
    QTest::newRow("MSysACEs") << int(ColumnType::Text) << Value::text(QStringLiteral("MSysACEs"))
                              << hex("7f606b766b4a4d516b0100");
    QTest::newRow("digits and underscore")
        << int(ColumnType::Text) << Value::text(QStringLiteral("f_75A"))
        << hex("7f532b0344404a0100");
    QTest::newRow("null") << int(ColumnType::Text) << Value() << hex("00");
}

void TestIndexPages::keysAsAccessWritesThem() {
    QFETCH(int, type);
    QFETCH(Value, value);
    QFETCH(QByteArray, key);
    // A missing key shows up as "none" in the failure text instead of an empty optional being
    // dereferenced.
    QCOMPARE(columnKey(ColumnType(type), value).value_or(QByteArray("none")), key);
}

void TestIndexPages::textWithoutSortCodeIsNotKeyed() {
    for (const QString& text : {QStringLiteral("题库"), QStringLiteral("it's"),
                                QStringLiteral("a-b"), QStringLiteral("tab\t")}) {
        // hasGeneralSortCodes has to agree with columnKey, so that asking beforehand gives the
        // same answer as trying.
        QVERIFY2(!columnKey(ColumnType::Text, Value::text(text)), qPrintable(text));
        QVERIFY(!hasGeneralSortCodes(text));
    }
    // 1 << 31 is 2147483648, one more than a Long Integer holds.
    QVERIFY(!columnKey(ColumnType::LongInteger, Value::integer(1LL << 31)));
    QVERIFY(!columnKey(ColumnType::OleObject, Value::bytes("x")));
}

// The Access-made file's MSysObjects indexes: leaf pages 7 (ParentId, Name)
// and 8 (Id). Each entry's key must be the key of the row it points to, and
// the page must encode back to the bytes Access wrote.
void TestIndexPages::accessMadeCatalogIndexReadsBackAndEncodesAlike() {
    const QString path = support::sharedFile(QStringLiteral("DateTestDatabase.mdb"));
    if (path.isEmpty())
        QSKIP("The Access-made sample files are not here.");
    if (!support::haveMdbTools())
        QSKIP("mdbtools' command-line programs are not installed (on Windows they never are).");
    const QByteArray file = support::fileBytes(path);
    const std::vector<QJsonObject> rows = support::mdbJsonRows(path, QStringLiteral("MSysObjects"));
    QCOMPARE(rows.size(), size_t(25));

    for (quint32 number : {7u, 8u}) {
        const QByteArray bytes = pageOf(file, number);
        const IndexPage page = decodeIndexPage(bytes);
        QVERIFY(page.leaf);
        QCOMPARE(page.tableDefinition, 2u);
        QCOMPARE(page.entries.size(), rows.size());
        // Decoding must lose nothing: encoding the page again has to give all 4096 bytes as they
        // were.
        QCOMPARE(encodeIndexPage(page, 4096), bytes);
        std::vector<QByteArray> keys;
        for (const QJsonObject& row : rows) {
            const auto id = columnKey(ColumnType::LongInteger,
                                      Value::integer(qint64(row.value("Id").toDouble())));
            const auto parent = columnKey(ColumnType::LongInteger,
                                          Value::integer(qint64(row.value("ParentId").toDouble())));
            const auto name =
                columnKey(ColumnType::Text, Value::text(row.value("Name").toString()));
            QVERIFY(id && parent && name);
            // Page 8 is keyed on Id alone. Page 7 has two key columns, and its key is the two
            // column keys put one after the other.
            keys.push_back(number == 8 ? *id : *parent + *name);
        }
        // The leaf must hold these keys in byte order. They are worked out from rows that mdbtools
        // read, so they do not depend on this code's own table reader.
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < keys.size(); ++i)
            QCOMPARE(page.entries[i].key.toHex(), keys[i].toHex());
    }
}

void TestIndexPages::treeHoldsEveryEntryInOrder_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0;
    QTest::newRow("one page") << 401;
    QTest::newRow("two leaves") << 402;
    QTest::newRow("5000 keys") << 5000;
    QTest::newRow("three levels") << 200000;
}

void TestIndexPages::treeHoldsEveryEntryInOrder() {
    QFETCH(int, count);
    std::vector<IndexEntry> entries;
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        IndexEntry e;
        e.key = *columnKey(ColumnType::LongInteger, Value::integer(qint32(random())));
        // Each entry gets a row place of its own, with 200 slots used per page: entry 401 is page
        // 102, slot 1. Random keys may repeat, and the address then tells the entries apart.
        e.rowAddress = rowAddress(quint32(100 + i / 200), i % 200);
        entries.push_back(e);
    }
    jet::writer::PageStore store;
    // Takes one page before the tree is written, hence the extra 1 in the count below. walkTree
    // reads page number 0 as no page, so no page of the tree may have that number.
    store.allocate();
    const jet::writer::WrittenIndex tree = jet::writer::writeIndexTree(store, 2, entries);
    QCOMPARE(tree.pages.size() + 1, size_t(store.count()));

    // Sorted only after the tree is written, so the writer was given the entries out of order.
    std::sort(entries.begin(), entries.end());
    const std::vector<IndexEntry> read = walkTree(store, tree.rootPage);
    QCOMPARE(read.size(), entries.size());
    for (size_t i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].key, entries[i].key);
        QCOMPARE(read[i].rowAddress, entries[i].rowAddress);
    }
    for (quint32 number : tree.pages) {
        const QByteArray& bytes = store.page(number);
        QCOMPARE(decodeIndexPage(bytes).tableDefinition, 2u);
        QCOMPARE(encodeIndexPage(decodeIndexPage(bytes), 4096), bytes);
    }
}

QTEST_APPLESS_MAIN(TestIndexPages)
#include "tst_index_pages.moc"
