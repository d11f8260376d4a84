/*
 * Turns a table definition's page chain into a StoredTable. The pages are first joined into one
 * byte array; header fields are then read at fixed offsets, and a cursor walks the variable part:
 * index entries, column blocks, column names, physical index blocks, logical index blocks, index
 * names. Nothing in the bytes says where a later section begins, so each must be consumed in full
 * and in this order. Sizes, counts and column numbers that do not fit end in a Format error.
 */
#include "table_definition.h"

#include "error.h"
#include "index_page_format.h"
#include "page_file.h"
#include "text_codec.h"

#include <algorithm>
#include <set>

namespace jet::detail {

namespace {

constexpr int maxDefinitionPages = 64;
constexpr int maxColumns = 255;
constexpr quint32 maxIndexes = 1000;

[[noreturn]] void damaged() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：表定义页不完整或不符合格式。");
}

// The definition's bytes: the first page whole, then each continuation page
// without its 8-byte header, so that offsets run on as if it were one page.
QByteArray definitionBytes(const PageFile& file, const PageLayout& layout, quint32 first) {
    QByteArray bytes;
    std::set<quint32> seen;
    quint32 page = first;
    while (page != 0) {
        // A page seen twice means the chain loops; together with the page limit this ends the walk
        // on any input.
        if (!seen.insert(page).second || int(seen.size()) > maxDefinitionPages)
            damaged();
        const QByteArray p = file.readPage(page);
        if (quint8(p[0]) != PageLayout::tableDefinitionPageType)
            damaged();
        // The first page keeps its header because the field offsets in PageLayout count from the
        // page start.
        bytes += page == first ? p : p.mid(PageLayout::continuationHeaderSize);
        page = le32(p, PageLayout::nextDefinitionPageOffset);
        Q_UNUSED(layout);
    }
    return bytes;
}

// A bounds-checked reading position in the definition bytes. Each read calls need() before it
// moves, so running past the end throws instead of reading outside the array. It keeps a
// reference, so the array must outlive it, and pointers from take() point into that array.
class Cursor {
public:
    explicit Cursor(const QByteArray& b, int at) : b_(b), at_(at) {}
    void need(qint64 n) const {
        // Added in 64 bits, so a large length cannot wrap round and pass the test.
        if (at_ < 0 || n < 0 || qint64(at_) + n > b_.size())
            damaged();
    }
    quint32 u8() {
        need(1);
        return quint8(b_[at_++]);
    }
    quint32 u16() {
        need(2);
        const quint32 v = le16(b_, at_);
        at_ += 2;
        return v;
    }
    const char* take(int n) {
        need(n);
        const char* p = b_.constData() + at_;
        at_ += n;
        return p;
    }
    int at() const { return at_; }
    void skip(qint64 n) {
        need(n);
        at_ += int(n);
    }

private:
    const QByteArray& b_;
    int at_;
};

// The physical index blocks after the column names, then the logical
// index blocks and their names.
void readIndexes(Cursor& c, const PageLayout& layout, StoredTable& t) {
    const int realBlock = layout.realIndexBlockSize();
    const int columnsAt = layout.realIndexColumnsAt();
    // Jet 3 fields lie earlier in the block by a constant shift, taken off the Jet 4 positions;
    // the flags have a position of their own.
    const int shift = layout.jet4 ? 0 : indexformat::jet3RealIndexShift;
    const int usageMapAt = indexformat::realIndexUsageMapAt - shift;
    const int rootPageAt = indexformat::realIndexRootPageAt - shift;
    const int flagsAt =
        layout.jet4 ? indexformat::realIndexFlagsAt : indexformat::jet3RealIndexFlagsAt;
    for (quint32 i = 0; i < t.realIndexes; ++i) {
        const QByteArray entry(c.take(realBlock), realBlock);
        StoredIndex index;
        for (int k = 0; k < PageLayout::realIndexColumnSlots; ++k) {
            const quint32 number = le16(entry, columnsAt + indexformat::realIndexSlotSize * k);
            // A key may use fewer than the ten slots; unused ones are passed over wherever they
            // stand.
            if (number == indexformat::unusedSlot)
                continue;
            bool known = false;
            // Marks the column as indexed and checks that the key names a column the table has.
            for (StoredColumn& col : t.columns)
                if (quint32(col.number) == number) {
                    col.indexed = true;
                    known = true;
                }
            if (!known)
                damaged();
            StoredIndex::KeyColumn key;
            key.number = int(number);
            key.ascending = quint8(entry[columnsAt + indexformat::realIndexSlotSize * k + 2]) &
                            indexformat::ascendingOrder;
            index.columns.push_back(key);
        }
        index.usageMap = le32(entry, usageMapAt);
        index.rootPage = le32(entry, rootPageAt);
        index.flags = quint8(entry[flagsAt]);
        // The count is not in this block but in the entry list ahead of the column blocks. In Jet
        // 4, index 1 has its entry at 63 + 12 = 75, and the count lies at a fixed place within it.
        index.countAt = layout.tdefRealIndexEntries() + int(i) * layout.realIndexEntrySize() +
                        indexformat::realIndexRowCountAt;
        t.indexes.push_back(index);
    }

    const int logicalBlock =
        layout.jet4 ? indexformat::logicalIndexEntrySize : indexformat::jet3LogicalIndexEntrySize;
    const int logicalShift = layout.jet4 ? 0 : indexformat::jet3LogicalIndexShift;
    // All logical blocks come before the first name, so their targets and types are held until the
    // names are read in the same order.
    std::vector<std::pair<quint32, int>> logical; // physical index, type
    for (quint32 i = 0; i < t.logicalIndexes; ++i) {
        const QByteArray entry(c.take(logicalBlock), logicalBlock);
        logical.emplace_back(le32(entry, indexformat::logicalIndexRealIndexAt - logicalShift),
                             quint8(entry[indexformat::logicalIndexTypeAt - logicalShift]));
    }
    for (const auto& [real, type] : logical) {
        // The name is read even for an entry skipped below, or the next name would start at the
        // wrong place.
        const int length = int(layout.jet4 ? c.u16() : c.u8());
        const QString name = decodeJetText(layout.jet4, c.take(length), length);
        if (real >= t.indexes.size())
            continue; // a foreign key's reference to another table
        StoredIndex& index = t.indexes[real];
        if (index.name.isEmpty())
            index.name = name;
        // The primary key's name replaces one set earlier by another logical index on the same
        // physical index. Otherwise the first non-empty name stays.
        if (type == indexformat::primaryKeyType) {
            index.primaryKey = true;
            index.name = name;
        }
    }
}

} // namespace

bool StoredIndex::unique() const {
    return primaryKey || (flags & indexformat::uniqueFlag);
}

bool StoredIndex::required() const {
    return primaryKey || (flags & indexformat::requiredFlag);
}

bool StoredIndex::ignoresNulls() const {
    return flags & indexformat::ignoreNullsFlag;
}

const StoredColumn* StoredTable::column(const QString& name) const {
    for (const StoredColumn& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

StoredTable readStoredTable(const PageFile& file, const PageLayout& layout, quint32 page) {
    if (page == 0)
        damaged();
    const QByteArray b = definitionBytes(file, layout, page);
    // The header fields read below all end at or before this offset, so this one test covers them.
    if (b.size() < layout.tdefRealIndexEntries())
        damaged();

    StoredTable t;
    t.layout = layout;
    t.firstPage = page;
    t.rowCount = le32(b, layout.tdefRowCount());
    t.tableType = quint8(b[layout.tdefTableType()]);
    t.maxColumns = int(le16(b, layout.tdefMaxColumns()));
    t.varColumns = int(le16(b, layout.tdefVarColumns()));
    const int columnCount = int(le16(b, layout.tdefColumnCount()));
    t.logicalIndexes = le32(b, layout.tdefIndexCount());
    t.realIndexes = le32(b, layout.tdefRealIndexCount());
    t.usageMap = le32(b, layout.tdefUsageMap());
    t.freeSpaceMap = le32(b, layout.tdefFreeSpaceMap());
    t.lastAutoNumber = le32(b, layout.tdefNextAutoNumber());

    // Checked before the loops, which these counts drive. Deleted columns can leave maxColumns
    // above the number of columns present, but never below it.
    if (columnCount < 1 || columnCount > maxColumns || t.maxColumns < columnCount ||
        t.maxColumns > maxColumns || t.varColumns > t.maxColumns || t.logicalIndexes > maxIndexes ||
        t.realIndexes > maxIndexes)
        damaged();

    Cursor c(b, layout.tdefRealIndexEntries());
    // These entries are passed over now; their counts are read at the end through countAt.
    c.skip(qint64(t.realIndexes) * layout.realIndexEntrySize());

    std::set<int> numbers;
    for (int i = 0; i < columnCount; ++i) {
        const char* e = c.take(layout.columnEntrySize());
        const QByteArray entry(e, layout.columnEntrySize());
        StoredColumn col;
        col.typeCode = quint8(entry[PageLayout::columnTypeAt]);
        col.number = quint8(entry[layout.columnNumberAt()]);
        col.varIndex = int(le16(entry, layout.columnVarIndexAt()));
        col.flags = quint8(entry[layout.columnFlagsAt()]);
        col.fixedOffset = int(le16(entry, layout.columnFixedOffsetAt()));
        // A Boolean has no bytes in the row, as its value is its null-mask bit.
        col.length = col.typeCode == int(ColumnType::Boolean)
                         ? 0
                         : int(le16(entry, layout.columnLengthAt()));
        // The number picks the null-mask bit, so two columns may not share one, and it must lie
        // below maxColumns.
        if (col.number >= t.maxColumns || !numbers.insert(col.number).second)
            damaged();
        if (col.isFixed() && col.fixedOffset + col.length > layout.pageSize)
            damaged();
        t.columns.push_back(col);
    }
    for (StoredColumn& col : t.columns) {
        const int length = int(layout.jet4 ? c.u16() : c.u8());
        const char* name = c.take(length);
        col.name = decodeJetText(layout.jet4, name, length);
        if (col.name.isEmpty())
            damaged();
    }
    readIndexes(c, layout, t);
    for (StoredIndex& index : t.indexes)
        index.count = le32(b, index.countAt);
    // Sorting waits until the names are read, because they are stored in the order of the column
    // blocks. setIntegerInRow relies on the sorted order when it ranks the fixed columns.
    std::sort(t.columns.begin(), t.columns.end(),
              [](const StoredColumn& x, const StoredColumn& y) { return x.number < y.number; });
    return t;
}

} // namespace jet::detail
