/*
 * Edits usage-map rows inside a PageBatch and picks page numbers for new contents. addToUsageMap
 * locates a table's map and sets the page's bit; this can turn an inline row into a reference row
 * and, through takeNewPage, take more pages for bitmaps. takeNewPage picks from the global map's
 * free pages or the end of the file, stores the contents, then marks the page used. A set bit puts
 * a page in a table's map, but in the global map it means the page is free. Rows are handled as
 * copies, so changes count only once MapRow::write puts them back.
 */
#include "usage_map_update.h"

#include "error.h"
#include "page_batch.h"
#include "usage_map_format.h"

#include <algorithm>
#include <vector>

namespace jet::detail {

namespace {

[[noreturn]] void damagedMap() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：页使用表不符合格式。");
}

[[noreturn]] void refuse(const char* what) {
    throw Error(Error::Kind::Refused,
                std::string("无法在原位写入：") + what + "，数据库文件未作任何改动。");
}

// Where a map's row lies; its bytes are read and written through the batch,
// so that one write can change several maps on one page.
struct MapRow {
    quint32 page = 0;
    int start = 0;
    int length = 0;

    QByteArray read(const PageBatch& batch) const { return batch.page(page).mid(start, length); }
    void write(PageBatch& batch, const QByteArray& row) const {
        // The row must be exactly `length` bytes long: with any other size, replace would shift
        // what follows and change the size of the page.
        QByteArray bytes = batch.page(page);
        bytes.replace(start, length, row);
        batch.put(page, bytes);
    }
};

// Turns a reference into a row position, checking each value before it is used to read further. In
// the page << 8 | row form, 0x1203 names row 3 of page 0x12.
MapRow locate(const PageBatch& batch, const PageLayout& layout, quint32 reference) {
    MapRow map;
    map.page = addressPage(reference);
    const int row = addressRow(reference);
    if (map.page == 0 || map.page >= batch.pageCount())
        damagedMap();
    const QByteArray page = batch.page(map.page);
    if (quint8(page[0]) != PageLayout::dataPageType)
        damagedMap();
    const int rows = int(le16(page, layout.rowCountOffset()));
    if (row >= rows || layout.rowOffsetTableEnd(rows) > layout.pageSize)
        damagedMap();
    map.start = layout.rowStart(page.constData(), row);
    const int end = layout.rowEnd(page.constData(), row);
    // The row must lie between the offset table and the page end and reach at least to where an
    // inline bitmap starts, so that the type byte below can be read.
    if (map.start < layout.rowOffsetTableEnd(rows) || end > layout.pageSize ||
        end - map.start < usagemap::inlineBitmapAt)
        damagedMap();
    map.length = end - map.start;
    const int type = quint8(page[map.start + usagemap::typeAt]);
    if (type != usagemap::inlineType && type != usagemap::referenceType)
        damagedMap();
    return map;
}

bool isInline(const QByteArray& row) {
    return quint8(row[usagemap::typeAt]) == usagemap::inlineType;
}

// Bit `bit` of a bitmap that starts at byte `at`.
bool bitOn(const QByteArray& bytes, int at, quint64 bit) {
    // Bits count from the lowest of each byte: bit 13 is in byte `at` + 1 under mask 0x20.
    return quint8(bytes[at + int(bit / 8)]) & (1u << (bit % 8));
}
void setBit(QByteArray& bytes, int at, quint64 bit, bool on) {
    const int i = at + int(bit / 8);
    const quint8 mask = quint8(1u << (bit % 8));
    bytes[i] = char(on ? quint8(bytes[i]) | mask : quint8(bytes[i]) & ~mask);
}

struct InlineRange {
    quint32 first = 0;
    quint64 pages = 0;
    // The sum is 64-bit, so a range that starts near the top of quint32 does not wrap round.
    bool contains(quint64 page) const { return page >= first && page < first + pages; }
};
InlineRange inlineRange(const QByteArray& row) {
    return {le32(row, usagemap::inlineFirstPageAt), usagemap::inlineMapPages(int(row.size()))};
}

// Bits are walked upwards, so the list comes out in ascending order; the binary searches on it
// depend on that.
std::vector<quint32> inlinePages(const QByteArray& row) {
    const InlineRange range = inlineRange(row);
    std::vector<quint32> pages;
    for (quint64 bit = 0; bit < range.pages; ++bit)
        if (bitOn(row, usagemap::inlineBitmapAt, bit))
            pages.push_back(quint32(range.first + bit));
    return pages;
}

// An inline map from `first` naming exactly `pages` (all inside its range).
void fillInline(QByteArray& row, quint32 first, const std::vector<quint32>& pages) {
    row.fill('\0');
    row[usagemap::typeAt] = char(usagemap::inlineType);
    putLe32(row, usagemap::inlineFirstPageAt, first);
    for (quint32 p : pages)
        setBit(row, usagemap::inlineBitmapAt, p - first, true);
}

QByteArray emptyBitmapPage(const PageLayout& layout) {
    // With all bits off the page names nothing in a table's map. In the global map zero means
    // used, so markUsedInGlobalMap fills the bits itself.
    QByteArray page(layout.pageSize, '\0');
    page[0] = char(PageLayout::usageMapPageType);
    page[1] = char(PageLayout::pageMarker);
    return page;
}

QByteArray checkedBitmapPage(const PageBatch& batch, quint32 number) {
    if (number >= batch.pageCount())
        damagedMap();
    QByteArray page = batch.page(number);
    if (quint8(page[0]) != PageLayout::usageMapPageType)
        damagedMap();
    return page;
}

// Turns the page's bit on in a reference map, adding a bitmap page where the
// map has none for its range.
void addToReferenceMap(PageBatch& batch, const PageLayout& layout, const MapRow& map, quint32 page,
                       const std::vector<quint32>& inUse) {
    const quint64 perPage = usagemap::pagesPerBitmapPage(layout.pageSize);
    const quint64 k = page / perPage;
    if (k >= quint64(usagemap::referenceMapEntries(map.length)))
        refuse("表的页使用表容纳不下新的数据页");
    const int entryAt = usagemap::referencePagesAt + 4 * int(k);
    quint32 bitmap = le32(map.read(batch), entryAt);
    if (bitmap == 0) {
        bitmap = takeNewPage(batch, layout, emptyBitmapPage(layout), inUse);
        // The row is read after takeNewPage, which changes the global map in the same batch; write
        // then replaces this row's bytes alone and keeps that change.
        QByteArray row = map.read(batch);
        putLe32(row, entryAt, bitmap);
        map.write(batch, row);
    }
    QByteArray bits = checkedBitmapPage(batch, bitmap);
    setBit(bits, usagemap::bitmapPageHeaderSize, page - k * perPage, true);
    batch.put(bitmap, bits);
}

void addToInlineMap(PageBatch& batch, const PageLayout& layout, const MapRow& map, quint32 page,
                    const std::vector<quint32>& inUse) {
    QByteArray row = map.read(batch);
    const InlineRange range = inlineRange(row);
    if (range.contains(page)) {
        setBit(row, usagemap::inlineBitmapAt, page - range.first, true);
        map.write(batch, row);
        return;
    }
    std::vector<quint32> pages = inlinePages(row);
    pages.push_back(page);
    // The list is never empty, as the new page was just added, and sorting puts the lowest and
    // highest page at its ends for the test below.
    std::sort(pages.begin(), pages.end());
    const quint32 first = usagemap::inlineMapStart(pages.front());
    if (pages.back() - first < range.pages) {
        fillInline(row, first, pages);
        map.write(batch, row);
        return;
    }
    // Too far apart for one inline map: the row becomes a reference map.
    row.fill('\0');
    row[usagemap::typeAt] = char(usagemap::referenceType);
    // The cleared row has to be in the batch before the loop, since addToReferenceMap reads it
    // from there; its zero entries say that no range has a bitmap page yet.
    map.write(batch, row);
    for (quint32 p : pages)
        addToReferenceMap(batch, layout, map, p, inUse);
}

MapRow globalMap(const PageBatch& batch, const PageLayout& layout) {
    return locate(batch, layout, rowAddress(globalUsageMapPage, usagemap::globalMapRow));
}

constexpr quint32 firstPageToTake = catalogDefinitionPage + 1;

// The inline global map moved up so that it reaches `page`, which it marks
// used. As Jackcess does it: when the old range still holds free pages, the new range
// starts half a map below the page and keeps their bits; otherwise it starts
// at the page. Pages new to the range are free.
void moveGlobalInlineMap(QByteArray& row, quint32 page) {
    const InlineRange old = inlineRange(row);
    const std::vector<quint32> free = inlinePages(row);
    // The subtraction cannot go below zero: the caller comes here only for a page at or past the
    // end of the old range.
    const quint32 first =
        usagemap::inlineMapStart(free.empty() ? page : quint32(page - old.pages / 2));
    std::vector<quint32> kept;
    // Pages past the old end count as free, those in the old range only if their bit was set, and
    // those before it as used. For an old range of 0 to 511 with free pages left and page 600, the
    // start is worked out from 600 - 256 = 344.
    for (quint64 p = first; p < quint64(first) + old.pages; ++p)
        if (p >= old.first + old.pages || std::binary_search(free.begin(), free.end(), p))
            kept.push_back(quint32(p));
    fillInline(row, first, kept);
    setBit(row, usagemap::inlineBitmapAt, page - first, false);
}

} // namespace

std::vector<quint32> freePagesInGlobalMap(const PageBatch& batch, const PageLayout& layout) {
    const MapRow map = globalMap(batch, layout);
    const QByteArray row = map.read(batch);
    const quint32 pageCount = batch.pageCount();
    std::vector<quint32> free;
    auto note = [&](quint64 page) {
        // A map can mark pages past the end of the file free, as a new global map does; they are
        // dropped here because they do not exist yet.
        if (page >= firstPageToTake && page < pageCount)
            free.push_back(quint32(page));
    };
    if (isInline(row)) {
        for (quint32 page : inlinePages(row))
            note(page);
        return free;
    }
    const quint64 perPage = usagemap::pagesPerBitmapPage(layout.pageSize);
    for (int k = 0; k < usagemap::referenceMapEntries(map.length); ++k) {
        const quint32 bitmap = le32(row, usagemap::referencePagesAt + 4 * k);
        if (bitmap == 0 || k * perPage >= pageCount)
            continue;
        const QByteArray bits = checkedBitmapPage(batch, bitmap);
        for (quint64 bit = 0; bit < perPage; ++bit)
            if (bitOn(bits, usagemap::bitmapPageHeaderSize, bit))
                note(k * perPage + bit);
    }
    return free;
}

void markUsedInGlobalMap(PageBatch& batch, const PageLayout& layout, quint32 page) {
    const MapRow map = globalMap(batch, layout);
    QByteArray row = map.read(batch);
    if (isInline(row)) {
        const InlineRange range = inlineRange(row);
        // A page below the range needs no change: freePagesInGlobalMap does not list it, so it
        // already counts as used.
        if (range.contains(page))
            setBit(row, usagemap::inlineBitmapAt, page - range.first, false);
        else if (page >= range.first + range.pages)
            moveGlobalInlineMap(row, page);
        map.write(batch, row);
        return;
    }
    const quint64 perPage = usagemap::pagesPerBitmapPage(layout.pageSize);
    const quint64 k = page / perPage;
    if (k >= quint64(usagemap::referenceMapEntries(map.length)))
        return; // beyond every range the map can have
    const int entryAt = usagemap::referencePagesAt + 4 * int(k);
    quint32 bitmap = le32(row, entryAt);
    const bool added = bitmap == 0;
    if (added) {
        // A range without a bitmap page counts as free: its new page says so.
        bitmap = batch.pageCount();
        QByteArray bits = emptyBitmapPage(layout);
        bits.replace(usagemap::bitmapPageHeaderSize,
                     layout.pageSize - usagemap::bitmapPageHeaderSize,
                     QByteArray(layout.pageSize - usagemap::bitmapPageHeaderSize, char(0xff)));
        batch.put(bitmap, bits);
        putLe32(row, entryAt, bitmap);
        // The new entry must be in the batch before the nested call at the end, which reads the
        // row again.
        map.write(batch, row);
    }
    QByteArray bits = checkedBitmapPage(batch, bitmap);
    setBit(bits, usagemap::bitmapPageHeaderSize, page - k * perPage, false);
    batch.put(bitmap, bits);
    // The bitmap page itself takes up a page of the file. The nested call finds the entry just
    // written if that page lies in the same range, and adds another bitmap only for a range that
    // has none.
    if (added)
        markUsedInGlobalMap(batch, layout, bitmap);
}

void addToUsageMap(PageBatch& batch, const PageLayout& layout, quint32 reference, quint32 page,
                   const std::vector<quint32>& inUse) {
    const MapRow map = locate(batch, layout, reference);
    if (isInline(map.read(batch)))
        addToInlineMap(batch, layout, map, page, inUse);
    else
        addToReferenceMap(batch, layout, map, page, inUse);
}

quint32 takeNewPage(PageBatch& batch, const PageLayout& layout, const QByteArray& contents,
                    const std::vector<quint32>& inUse) {
    const std::vector<quint32> free = freePagesInGlobalMap(batch, layout);
    // With free pages 5 and 9 and `inUse` 7 and 9, page 9 is in both lists, so the free list is
    // passed over and the page goes at the end. With free pages 5 and 12, page 5 is taken.
    const bool trusted = std::none_of(inUse.begin(), inUse.end(), [&](quint32 page) {
        return std::binary_search(free.begin(), free.end(), page);
    });
    const quint32 page = trusted && !free.empty() ? free.front() : batch.pageCount();
    if (page >= layout.maxPageCount())
        refuse("数据库文件已达到 Access 文件的大小上限");
    // The contents go in before the page is marked: for a page at the end this raises pageCount(),
    // and markUsedInGlobalMap would otherwise give the same number to a bitmap page it adds.
    batch.put(page, contents);
    markUsedInGlobalMap(batch, layout, page);
    return page;
}

} // namespace jet::detail
