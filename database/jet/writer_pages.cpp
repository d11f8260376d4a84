/*
 * Keeps the pages of the new database in memory and fills them at byte level: rows go onto data
 * pages, and lists of page numbers become usage map rows that are themselves stored on data pages.
 * Adding a row keeps the offset table, the row count and the free space field in step, and the fit
 * check reads the last two. A page reference from the store must not be held across an allocation,
 * since growing the vector can move its elements.
 */
#include "writer_pages.h"

#include "data_page.h"
#include "error.h"
#include "long_value_format.h"
#include "usage_map_format.h"

#include <cstring>
#include <map>

namespace jet::writer {

using namespace detail;

namespace {

constexpr int inlineMapBitmapBytes = usagemap::rowSize - usagemap::inlineBitmapAt;
constexpr quint32 inlineMapPages = inlineMapBitmapBytes * 8;
constexpr quint32 bitmapPagePages = quint32(usagemap::pagesPerBitmapPage(jet4Layout.pageSize));
constexpr int referenceMapEntries = (usagemap::rowSize - usagemap::referencePagesAt) / 4;

} // namespace

quint32 PageStore::allocate() {
    pages_.emplace_back(jet4Layout.pageSize, '\0');
    return quint32(pages_.size() - 1);
}

void initDataPage(QByteArray& page, quint32 ownerTableDefinition) {
    page = emptyDataPage(jet4Layout, ownerTableDefinition);
}

void initLongValuePage(QByteArray& page) {
    initDataPage(page, 0);
    std::memcpy(page.data() + PageLayout::owningTableOffset, longvalue::pageOwner,
                longvalue::pageOwnerSize);
}

int dataPageFreeSpace(const QByteArray& page) {
    return int(le16(page, PageLayout::freeSpaceOffset));
}

int dataPageRowCount(const QByteArray& page) {
    return int(le16(page, jet4Layout.rowCountOffset()));
}

bool dataPageFits(const QByteArray& page, int rowSize) {
    return dataPageRowCount(page) < PageLayout::maxRowsPerPage &&
           dataPageFreeSpace(page) >= rowSize + PageLayout::rowOffsetSize;
}

int dataPageAddRow(QByteArray& page, const QByteArray& row, int* rowStart) {
    const int rows = dataPageRowCount(page);
    // Row 0 ends at the end of the page and each later row ends where the one before it starts, so
    // the new row's start is that end less its size.
    const int start = jet4Layout.rowEnd(page.constData(), rows) - int(row.size());
    page.replace(start, row.size(), row);
    putLe16(page, jet4Layout.rowOffsetTableEnd(rows), quint32(start));
    putLe16(page, jet4Layout.rowCountOffset(), quint32(rows + 1));
    putLe16(page, PageLayout::freeSpaceOffset,
            quint32(dataPageFreeSpace(page) - int(row.size()) - PageLayout::rowOffsetSize));
    if (rowStart)
        *rowStart = start;
    return rows;
}

// The pages must be in ascending order, because the first and last elements are taken as the
// range.
QByteArray usageMapRow(const std::vector<quint32>& pages, PageStore& store) {
    QByteArray row(usagemap::rowSize, '\0');
    if (pages.empty())
        return row;

    const quint32 first = pages.front();
    const quint32 last = pages.back();
    // A range too far into the file for a bitmap from page 0 starts at a multiple of 8: first page
    // 1003 gives 1000, and its bit is then bit 3 of the first bitmap byte.
    const quint32 start = last < inlineMapPages ? 0 : (first & ~7u);
    if (last - start < inlineMapPages) {
        row[usagemap::typeAt] = char(usagemap::inlineType);
        putLe32(row, usagemap::inlineFirstPageAt, start);
        for (quint32 p : pages) {
            const quint32 bit = p - start;
            const int at = usagemap::inlineBitmapAt + int(bit / 8);
            row[at] = char(uchar(row[at]) | (1u << (bit % 8)));
        }
        return row;
    }

    row[usagemap::typeAt] = char(usagemap::referenceType);
    std::map<quint32, quint32> bitmapPages; // map index -> page number
    for (quint32 p : pages) {
        const quint32 index = p / bitmapPagePages;
        if (index >= quint32(referenceMapEntries))
            throw Error(Error::Kind::Format, "数据库文件太大，超出了 Access 文件的页数上限。");
        auto it = bitmapPages.find(index);
        if (it == bitmapPages.end()) {
            // A bitmap page is only made for a stretch of the file that holds one of the listed
            // pages; the other entries of the row stay 0.
            const quint32 number = store.allocate();
            QByteArray& bitmap = store.page(number);
            bitmap[0] = char(PageLayout::usageMapPageType);
            bitmap[1] = char(PageLayout::pageMarker);
            putLe32(row, usagemap::referencePagesAt + 4 * int(index), number);
            it = bitmapPages.emplace(index, number).first;
        }
        QByteArray& bitmap = store.page(it->second);
        const quint32 bit = p % bitmapPagePages;
        const int at = usagemap::bitmapPageHeaderSize + int(bit / 8);
        bitmap[at] = char(uchar(bitmap[at]) | (1u << (bit % 8)));
    }
    return row;
}

quint32 UsageMapPages::add(const QByteArray& row) {
    // Page number 0 is a valid page, so open_ and not current_ tells whether a page has been
    // started.
    if (!open_ || !dataPageFits(store_.page(current_), int(row.size()))) {
        current_ = store_.allocate();
        initDataPage(store_.page(current_), 0);
        open_ = true;
    }
    const int number = dataPageAddRow(store_.page(current_), row);
    return rowAddress(current_, number);
}

} // namespace jet::writer
