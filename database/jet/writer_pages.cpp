#include "writer_pages.h"

#include "error.h"

#include <map>

namespace jet::writer {

namespace {

constexpr int freeSpaceOffset = 2;
constexpr int ownerOffset = 4;
constexpr int rowCountOffset = 12;
constexpr int rowOffsetTable = 14;
constexpr int rowOffsetMask = 0x1fff;

constexpr int inlineMapBitmapBytes = usageMapRowSize - 5;
constexpr quint32 inlineMapPages = inlineMapBitmapBytes * 8;
constexpr int bitmapPageHeaderSize = 4;
constexpr quint32 bitmapPagePages = (pageSize - bitmapPageHeaderSize) * 8;
constexpr int referenceMapEntries = (usageMapRowSize - 1) / 4;

} // namespace

void putUInt16(QByteArray& bytes, int offset, quint32 value) {
    bytes[offset] = char(value & 0xff);
    bytes[offset + 1] = char((value >> 8) & 0xff);
}

void putUInt32(QByteArray& bytes, int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

quint32 getUInt16(const QByteArray& bytes, int offset) {
    return quint32(uchar(bytes[offset])) | (quint32(uchar(bytes[offset + 1])) << 8);
}

quint32 PageStore::allocate() {
    pages_.emplace_back(pageSize, '\0');
    return quint32(pages_.size() - 1);
}

void initDataPage(QByteArray& page, quint32 ownerTableDefinition) {
    page.fill('\0');
    page[0] = pageTypeData;
    page[1] = 0x01;
    putUInt16(page, freeSpaceOffset, dataPageInitialFreeSpace);
    putUInt32(page, ownerOffset, ownerTableDefinition);
}

void initLongValuePage(QByteArray& page) {
    initDataPage(page, 0);
    page[ownerOffset] = 'L';
    page[ownerOffset + 1] = 'V';
    page[ownerOffset + 2] = 'A';
    page[ownerOffset + 3] = 'L';
}

int dataPageFreeSpace(const QByteArray& page) {
    return int(getUInt16(page, freeSpaceOffset));
}

int dataPageRowCount(const QByteArray& page) {
    return int(getUInt16(page, rowCountOffset));
}

bool dataPageFits(const QByteArray& page, int rowSize) {
    return dataPageRowCount(page) < maxRowsPerPage &&
           dataPageFreeSpace(page) >= rowSize + rowOffsetSize;
}

int dataPageAddRow(QByteArray& page, const QByteArray& row, int* rowStart) {
    const int rows = dataPageRowCount(page);
    const int end = rows == 0
                        ? pageSize
                        : int(getUInt16(page, rowOffsetTable + 2 * (rows - 1)) & rowOffsetMask);
    const int start = end - int(row.size());
    page.replace(start, row.size(), row);
    putUInt16(page, rowOffsetTable + 2 * rows, quint32(start));
    putUInt16(page, rowCountOffset, quint32(rows + 1));
    putUInt16(page, freeSpaceOffset,
              quint32(dataPageFreeSpace(page) - int(row.size()) - rowOffsetSize));
    if (rowStart)
        *rowStart = start;
    return rows;
}

QByteArray usageMapRow(const std::vector<quint32>& pages, PageStore& store) {
    QByteArray row(usageMapRowSize, '\0');
    if (pages.empty())
        return row;

    const quint32 first = pages.front();
    const quint32 last = pages.back();
    const quint32 start = last < inlineMapPages ? 0 : (first & ~7u);
    if (last - start < inlineMapPages) {
        row[0] = 0x00;
        putUInt32(row, 1, start);
        for (quint32 p : pages) {
            const quint32 bit = p - start;
            row[5 + int(bit / 8)] = char(uchar(row[5 + int(bit / 8)]) | (1u << (bit % 8)));
        }
        return row;
    }

    row[0] = 0x01;
    std::map<quint32, quint32> bitmapPages; // map index -> page number
    for (quint32 p : pages) {
        const quint32 index = p / bitmapPagePages;
        if (index >= quint32(referenceMapEntries))
            throw Error(Error::Kind::Format, "数据库文件太大，超出了 Access 文件的页数上限。");
        auto it = bitmapPages.find(index);
        if (it == bitmapPages.end()) {
            const quint32 number = store.allocate();
            QByteArray& bitmap = store.page(number);
            bitmap[0] = pageTypeUsageBitmap;
            bitmap[1] = 0x01;
            putUInt32(row, 1 + 4 * int(index), number);
            it = bitmapPages.emplace(index, number).first;
        }
        QByteArray& bitmap = store.page(it->second);
        const quint32 bit = p % bitmapPagePages;
        const int at = bitmapPageHeaderSize + int(bit / 8);
        bitmap[at] = char(uchar(bitmap[at]) | (1u << (bit % 8)));
    }
    return row;
}

quint32 UsageMapPages::add(const QByteArray& row) {
    if (!open_ || !dataPageFits(store_.page(current_), int(row.size()))) {
        current_ = store_.allocate();
        initDataPage(store_.page(current_), 0);
        open_ = true;
    }
    const int number = dataPageAddRow(store_.page(current_), row);
    return pageRow(current_, number);
}

} // namespace jet::writer
