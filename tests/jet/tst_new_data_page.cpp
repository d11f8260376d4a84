// Appending a row where no data page of the table has room: on banks
// Jackcess made (tests/jackcess_banks), and on usage maps built here for the
// cases those banks do not reach (maps that must move or grow).

#include "support_mdbtools.h"

#include "database/jet/data_page.h"
#include "database/jet/database.h"
#include "database/jet/page_batch.h"
#include "database/jet/page_file.h"
#include "database/jet/table_definition.h"
#include "database/jet/usage_map_format.h"
#include "database/jet/usage_map_update.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>

using namespace jet;
using namespace jet::detail;

namespace {

const QString users = QStringLiteral("UserInfo");
const QString userId = QStringLiteral("userid");
const QString completeNum = QStringLiteral("CompleteNum");
constexpr int kPage = 4096;

QString bankPath(const QString& name) {
    return QStringLiteral(CHENGXIU_SOURCE_DIR "/tests/jackcess_banks/") + name;
}

// Pages the global usage map (an inline map in these banks) marks free.
std::set<quint32> freePages(const QByteArray& file) {
    const QByteArray page = file.mid(kPage, kPage);
    const int start = jet4Layout.rowStart(page.constData(), 0);
    const QByteArray row = page.mid(start, kPage - start);
    std::set<quint32> free;
    if (row[0] != char(usagemap::inlineType))
        return free;
    const quint32 first = le32(row, usagemap::inlineFirstPageAt);
    for (int i = usagemap::inlineBitmapAt; i < row.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (quint8(row[i]) & (1u << bit))
                free.insert(first + quint32(i - usagemap::inlineBitmapAt) * 8 + quint32(bit));
    return free;
}

std::set<quint32> mapPages(const PageFile& file, quint32 reference) {
    const std::vector<quint32> pages = pagesInUsageMap(file, jet4Layout, reference);
    return {pages.begin(), pages.end()};
}

qint32 intValue(const Table& t, const Row& r, const QString& column) {
    return r.values[size_t(t.columnIndex(column))].toInteger();
}

// A file of `pages` zero pages for the map tests: page 1 the global map, page
// 3 a data page holding one map row, each given as a row of 69 bytes.
QString mapFile(const QTemporaryDir& dir, int pages, const QByteArray& global,
                const QByteArray& table) {
    QByteArray bytes(pages * kPage, '\0');
    auto putRowPage = [&](int number, const QByteArray& row) {
        QByteArray page = emptyDataPage(jet4Layout, 0);
        const int start = kPage - int(row.size());
        page.replace(start, row.size(), row);
        putLe16(page, jet4Layout.rowOffsetTable(), quint32(start));
        putLe16(page, jet4Layout.rowCountOffset(), 1);
        bytes.replace(number * kPage, kPage, page);
    };
    putRowPage(1, global);
    putRowPage(3, table);
    const QString path = dir.filePath(QStringLiteral("maps.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray inlineRow(quint32 first, const std::vector<quint32>& pages) {
    QByteArray row(usagemap::rowSize, '\0');
    putLe32(row, usagemap::inlineFirstPageAt, first);
    for (quint32 p : pages) {
        const int at = usagemap::inlineBitmapAt + int((p - first) / 8);
        row[at] = char(quint8(row[at]) | (1u << ((p - first) % 8)));
    }
    return row;
}

// Every page the global map marks free from `first` on, within its range.
QByteArray inlineRowFreeFrom(quint32 first) {
    QByteArray row(usagemap::rowSize, char(0xff));
    row[0] = char(usagemap::inlineType);
    putLe32(row, usagemap::inlineFirstPageAt, 0);
    for (quint32 p = 0; p < first; ++p) {
        const int at = usagemap::inlineBitmapAt + int(p / 8);
        row[at] = char(quint8(row[at]) & ~(1u << (p % 8)));
    }
    return row;
}

QByteArray mapRowOf(const PageBatch& batch, quint32 page) {
    const QByteArray bytes = batch.page(page);
    const int start = jet4Layout.rowStart(bytes.constData(), 0);
    return bytes.mid(start, usagemap::rowSize);
}

std::vector<quint32> bitsOf(const QByteArray& bytes, int at, quint32 first) {
    std::vector<quint32> pages;
    for (int i = at; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (quint8(bytes[i]) & (1u << bit))
                pages.push_back(first + quint32(i - at) * 8 + quint32(bit));
    return pages;
}

} // namespace

class TestNewDataPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void firstRowsOnNewPage_data() {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<quint32>("expectedPage");
        QTest::addColumn<int>("addedPages"); // pages the file grows by
        // The table owns no page; its owned-pages map refers to no bitmap
        // page, and the file has no free page: the data page and a bitmap
        // page for the map go after the end of the file.
        QTest::newRow("reference map, file must grow")
            << QStringLiteral("userinfo-reference-map.mdb") << 66u << 2;
        // An empty inline map; the file's first free page is taken.
        QTest::newRow("inline map, free page")
            << QStringLiteral("userinfo-inline-map.mdb") << 15u << 0;
        // The table's only page holds 255 rows, as many as a page can.
        QTest::newRow("only page full") << QStringLiteral("userinfo-full-page.mdb") << 15u << 0;
    }

    void firstRowsOnNewPage() {
        QFETCH(QString, bank);
        QFETCH(quint32, expectedPage);
        QFETCH(int, addedPages);
        QVERIFY(dir_.isValid());
        const QString path = support::copyInto(dir_, bankPath(bank), bank);
        const QByteArray before = support::fileBytes(path);
        QVERIFY(!before.isEmpty());
        // Free before: inside the file, or the first page after its end.
        QCOMPARE(expectedPage < quint32(before.size() / kPage), addedPages == 0);
        QCOMPARE(freePages(before).count(expectedPage), 1u);

        const auto db = Database::open(path, Database::Mode::Update);
        const Table old = db->readTable(users);
        qint32 lastId = 0;
        for (const Row& r : old.rows)
            lastId = std::max(lastId, intValue(old, r, userId));

        const RowLocation first = db->appendRow(users, completeNum, 37);
        const RowLocation second = db->appendRow(users, completeNum, 38);
        QCOMPARE(first.page, expectedPage);
        QCOMPARE(first.slot, 0);
        QCOMPARE(second.page, expectedPage); // the new page keeps taking rows
        QCOMPARE(second.slot, 1);

        const QByteArray after = support::fileBytes(path);
        QCOMPARE(after.size(), before.size() + addedPages * kPage);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
        QCOMPARE(freePages(after).count(expectedPage), 0u);

        // Rows, row count, AutoNumber and key index agree.
        const Table t = db->readTable(users);
        QCOMPARE(t.rows.size(), old.rows.size() + 2);
        QCOMPARE(t.recordedRowCount, quint32(t.rows.size()));
        std::vector<Row> added;
        std::copy_if(t.rows.begin(), t.rows.end(), std::back_inserter(added),
                     [&](const Row& r) { return r.location.page == expectedPage; });
        QCOMPARE(added.size(), size_t(2));
        const Row& a = added[0];
        const Row& b = added[1];
        QCOMPARE(intValue(t, a, userId), lastId + 1);
        QCOMPARE(intValue(t, a, completeNum), 37);
        QCOMPARE(intValue(t, b, userId), lastId + 2);
        QCOMPARE(intValue(t, b, completeNum), 38);
        const std::vector<IndexEntryView> keys = db->readIndex(users, t.indexes.at(0).name);
        QCOMPARE(keys.size(), t.rows.size());
        for (const IndexEntryView& e : keys) {
            const auto row = std::find_if(t.rows.begin(), t.rows.end(), [&](const Row& r) {
                return r.location.page == e.row.page && r.location.slot == e.row.slot;
            });
            QVERIFY(row != t.rows.end());
            QCOMPARE(e.key.at(0).toInteger(), intValue(t, *row, userId));
        }

        // The page is in both of the table's maps.
        const PageFile file(path, PageFile::Access::Read, kPage, 0);
        const quint32 definition = le32(file.readPage(expectedPage), PageLayout::owningTableOffset);
        const StoredTable stored = readStoredTable(file, jet4Layout, definition);
        QVERIFY(mapPages(file, stored.usageMap).count(expectedPage));
        QVERIFY(mapPages(file, stored.freeSpaceMap).count(expectedPage));

        if (support::haveMdbTools())
            QCOMPARE(support::mdbJsonRows(path, users).size(), t.rows.size());
    }

    // Past the first page: once the new page holds 255 rows, the next row
    // takes the next free page.
    void fullNewPageTakesAnother() {
        QVERIFY(dir_.isValid());
        const QString path = support::copyInto(
            dir_, bankPath(QStringLiteral("userinfo-inline-map.mdb")), QStringLiteral("many.mdb"));
        const auto db = Database::open(path, Database::Mode::Update);
        std::map<quint32, int> rowsPerPage;
        for (int i = 0; i < 300; ++i)
            ++rowsPerPage[db->appendRow(users, completeNum, i).page];
        QCOMPARE(rowsPerPage, (std::map<quint32, int>{{15u, 255}, {16u, 45}}));
        const Table t = db->readTable(users);
        QCOMPARE(t.recordedRowCount, 300u);
        QCOMPARE(db->readIndex(users, t.indexes.at(0).name).size(), size_t(300));
    }

    // A global map that marks a page of the table itself free (damaged, or
    // left behind by another program) is not trusted with a page: the new
    // page goes after the end of the file, and the table stays whole.
    void distrustedGlobalMapGrowsTheFile() {
        QVERIFY(dir_.isValid());
        const QString bank = bankPath(QStringLiteral("userinfo-inline-map.mdb"));
        quint32 definition = 0;
        {
            const QString probe = support::copyInto(dir_, bank, QStringLiteral("probe.mdb"));
            const RowLocation at =
                Database::open(probe, Database::Mode::Update)->appendRow(users, completeNum, 1);
            const PageFile file(probe, PageFile::Access::Read, kPage, 0);
            definition = le32(file.readPage(at.page), PageLayout::owningTableOffset);
        }
        const QString path = support::copyInto(dir_, bank, QStringLiteral("distrusted.mdb"));
        QByteArray bytes = support::fileBytes(path);
        const quint32 pages = quint32(bytes.size() / kPage);
        const int mapStart = kPage + jet4Layout.rowStart(bytes.constData() + kPage, 0);
        // The definition page is the only page of the file marked free.
        for (quint32 page = 0; page < pages; ++page) {
            const int at = mapStart + usagemap::inlineBitmapAt + int(page / 8);
            const quint8 bit = quint8(1u << (page % 8));
            bytes[at] =
                char(page == definition ? quint8(bytes[at]) | bit : quint8(bytes[at]) & ~bit);
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }

        const auto db = Database::open(path, Database::Mode::Update);
        QCOMPARE(db->appendRow(users, completeNum, 37).page, pages);
        QCOMPARE(support::fileBytes(path).size(), bytes.size() + kPage);
        const Table t = db->readTable(users);
        QCOMPARE(t.rows.size(), size_t(1));
        QCOMPARE(intValue(t, t.rows.front(), completeNum), 37);
    }

    void tableMapTakesPage_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<quint32>("page");
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("first");              // inline: the map's first page
        QTest::addColumn<std::vector<quint32>>("pages"); // the map's pages afterwards
        using P = std::vector<quint32>;
        QTest::newRow("inside the range") << inlineRow(0, {5}) << 9u << 0 << 0u << P{5, 9};
        QTest::newRow("empty map moves to the page")
            << inlineRow(0, {}) << 1000u << 0 << 1000u << P{1000};
        QTest::newRow("map moves up, keeps its pages")
            << inlineRow(0, {300}) << 700u << 0 << 296u << P{300, 700};
        QTest::newRow("map moves down")
            << inlineRow(600, {700}) << 300u << 0 << 296u << P{300, 700};
        QTest::newRow("too far apart: reference map")
            << inlineRow(0, {5}) << 600u << 1 << 0u << P{5, 600};
        QByteArray reference(usagemap::rowSize, '\0');
        reference[0] = char(usagemap::referenceType);
        QTest::newRow("reference map, third range") << reference << 70000u << 1 << 0u << P{70000};
    }

    void tableMapTakesPage() {
        QFETCH(QByteArray, map);
        QFETCH(quint32, page);
        QFETCH(int, type);
        QFETCH(quint32, first);
        QFETCH(std::vector<quint32>, pages);
        QVERIFY(dir_.isValid());
        const QString path = mapFile(dir_, 8, inlineRowFreeFrom(8), map);
        QVERIFY(!path.isEmpty());
        PageFile file(path, PageFile::Access::ReadWrite, kPage, 0);
        PageBatch batch(file, path);

        addToUsageMap(batch, jet4Layout, rowAddress(3, 0), page);

        const QByteArray row = mapRowOf(batch, 3);
        QCOMPARE(int(row[0]), type);
        if (type == usagemap::inlineType) {
            QCOMPARE(le32(row, usagemap::inlineFirstPageAt), first);
            QCOMPARE(bitsOf(row, usagemap::inlineBitmapAt, first), pages);
            QCOMPARE(batch.pageCount(), 8u);
            return;
        }
        // One new bitmap page, after the end of the file, marked used.
        const quint64 perPage = usagemap::pagesPerBitmapPage(kPage);
        const int k = int(pages.front() / perPage);
        QCOMPARE(le32(row, usagemap::referencePagesAt + 4 * k), 8u);
        QCOMPARE(batch.pageCount(), 9u);
        const QByteArray bitmap = batch.page(8);
        QCOMPARE(int(bitmap[0]), PageLayout::usageMapPageType);
        QCOMPARE(bitsOf(bitmap, usagemap::bitmapPageHeaderSize, quint32(k * perPage)), pages);
        QCOMPARE(bitsOf(mapRowOf(batch, 1), usagemap::inlineBitmapAt, 0).front(), 9u);
    }

    void globalMapMarksPageUsed_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<quint32>("page");
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("firstFree"); // the lowest page still free
        QTest::addColumn<int>("freeCount");
        QTest::newRow("inside the range") << inlineRowFreeFrom(8) << 8u << 0u << 9u << 503;
        // No free page left in the range: the map starts at the page, every
        // other page of the new range free.
        QTest::newRow("beyond a full range") << inlineRow(0, {}) << 600u << 600u << 601u << 511;
        // Free pages in the range: it moves up by half a map, keeping them.
        QTest::newRow("beyond a range with free pages")
            << inlineRow(0, {400}) << 600u << 344u << 400u << 1 + 344 - 1;
    }

    void globalMapMarksPageUsed() {
        QFETCH(QByteArray, map);
        QFETCH(quint32, page);
        QFETCH(quint32, first);
        QFETCH(quint32, firstFree);
        QFETCH(int, freeCount);
        QVERIFY(dir_.isValid());
        const QString path = mapFile(dir_, 8, map, inlineRow(0, {}));
        QVERIFY(!path.isEmpty());
        PageFile file(path, PageFile::Access::ReadWrite, kPage, 0);
        PageBatch batch(file, path);

        markUsedInGlobalMap(batch, jet4Layout, page);

        const QByteArray row = mapRowOf(batch, 1);
        QCOMPARE(le32(row, usagemap::inlineFirstPageAt), first);
        const std::vector<quint32> free = bitsOf(row, usagemap::inlineBitmapAt, first);
        QVERIFY(std::find(free.begin(), free.end(), page) == free.end());
        QCOMPARE(free.front(), firstFree);
        QCOMPARE(int(free.size()), freeCount);
    }
};

QTEST_MAIN(TestNewDataPage)
#include "tst_new_data_page.moc"
