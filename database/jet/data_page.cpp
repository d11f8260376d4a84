#include "data_page.h"

#include "error.h"
#include "page_file.h"
#include "usage_map_format.h"

namespace jet::detail {

namespace {

// The message promises that the file is unchanged, so this may be called only before anything has
// been written to it.
[[noreturn]] void refuse(const char* what) {
    throw Error(Error::Kind::Refused,
                std::string("无法在原位写入：") + what + "，数据库文件未作任何改动。");
}

[[noreturn]] void damagedMap() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：页使用表不符合格式。");
}

[[noreturn]] void truncated() {
    throw Error(Error::Kind::Format, "数据库文件不完整（可能被截断）：表的数据页超出了文件末尾。");
}

[[noreturn]] void damagedDataPage() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：表的数据页不符合格式。");
}

} // namespace

DataPage::DataPage(QByteArray bytes, const PageLayout& layout, quint32 owningTable)
    : bytes_(std::move(bytes)), layout_(layout) {
    // The size is tested first, so the header reads that follow stay inside the buffer.
    if (bytes_.size() != layout_.pageSize || quint8(bytes_[0]) != PageLayout::dataPageType)
        refuse("该页不是数据页");
    if (le32(bytes_, PageLayout::owningTableOffset) != owningTable)
        refuse("该数据页不属于这个表");
    rowCount_ = int(le16(bytes_, layout_.rowCountOffset()));
    // With the whole row offset table inside the page, slot() can read any entry below rowCount_
    // without a further check.
    if (rowCount_ > PageLayout::maxRowsPerPage ||
        layout_.rowOffsetTableEnd(rowCount_) > layout_.pageSize)
        refuse("数据页的行数不符合格式");
}

int DataPage::freeSpace() const {
    return int(le16(bytes_, PageLayout::freeSpaceOffset));
}

DataPage::Slot DataPage::slot(int index) const {
    if (index < 0 || index >= rowCount_)
        refuse("数据页上没有这一行");
    const quint32 raw = layout_.rowOffsetEntry(bytes_.constData(), index);
    Slot s;
    s.start = layout_.rowStart(bytes_.constData(), index);
    s.deleted = raw & PageLayout::rowDeletedFlag;
    s.overflow = raw & PageLayout::rowOverflowFlag;
    s.end = layout_.rowEnd(bytes_.constData(), index);
    const int tableEnd = layout_.rowOffsetTableEnd(rowCount_);
    // A row must lie between the end of the offset table and the end of the page. An empty row,
    // with start equal to end, is accepted here.
    if (s.start < tableEnd || s.start > s.end || s.end > layout_.pageSize)
        refuse("行的位置不在数据页之内");
    return s;
}

// Returns false, with the page untouched, when the row does not fit, so the caller can try another
// page. A layout that contradicts itself throws instead.
bool DataPage::addRow(const QByteArray& row, int* index) {
    if (rowCount_ >= PageLayout::maxRowsPerPage)
        return false;
    // Rows are stacked from the end of the page downwards: the new row ends
    // where the last one starts, and every existing row must lie above it.
    int lowest = layout_.pageSize;
    for (int i = 0; i < rowCount_; ++i)
        lowest = std::min(lowest, slot(i).start);
    const int end = layout_.rowEnd(bytes_.constData(), rowCount_);
    // On a page without rows, lowest is still the page size, so the new row must end exactly at
    // the end of the page.
    if (end != lowest)
        refuse("数据页上各行的排列不符合预期");
    const int start = end - row.size();
    const int newTableEnd = layout_.rowOffsetTableEnd(rowCount_ + 1);
    // A row costs its own bytes plus one entry in the offset table. With a 2-byte entry, a 50-byte
    // row ending at 4000 starts at 3950 and lowers the free space by 52.
    const int needed = row.size() + PageLayout::rowOffsetSize;
    if (start < newTableEnd || freeSpace() < needed)
        return false;
    // The recorded free space may be smaller than the gap between the offset table and the lowest
    // row, but never larger.
    if (freeSpace() > end - layout_.rowOffsetTableEnd(rowCount_))
        refuse("数据页记录的剩余空间不符");

    bytes_.replace(start, row.size(), row);
    // The new entry goes where the old table ends, so it must be written before rowCount_ is
    // raised. The earlier test of start against newTableEnd keeps it clear of the row bytes.
    putLe16(bytes_, layout_.rowOffsetTableEnd(rowCount_), quint32(start));
    ++rowCount_;
    putLe16(bytes_, layout_.rowCountOffset(), quint32(rowCount_));
    putLe16(bytes_, PageLayout::freeSpaceOffset, quint32(freeSpace() - needed));
    *index = rowCount_ - 1;
    return true;
}

bool DataPage::replaceRow(int index, const QByteArray& row) {
    const Slot changed = slot(index);
    if (changed.deleted || changed.overflow)
        refuse("该行已删除或已移到别处");
    // Rows are stacked from the end of the page downwards in slot order.
    const int lowest = rowCount_ > 0 ? slot(rowCount_ - 1).start : layout_.pageSize;
    if (freeSpace() > lowest - layout_.rowOffsetTableEnd(rowCount_))
        refuse("数据页记录的剩余空间不符");
    const int growth = int(row.size()) - changed.length();
    if (growth > freeSpace())
        return false;

    // The rows below the changed one, moved as one block.
    const QByteArray below = bytes_.mid(lowest, changed.start - lowest);
    if (growth < 0)
        bytes_.replace(lowest, -growth, QByteArray(-growth, '\0'));
    bytes_.replace(lowest - growth, below.size(), below);
    bytes_.replace(changed.end - row.size(), row.size(), row);
    for (int i = index; i < rowCount_; ++i) {
        const int at = layout_.rowOffsetTable() + PageLayout::rowOffsetSize * i;
        const quint32 raw = le16(bytes_, at);
        const int start = int(raw & PageLayout::rowOffsetMask) - growth;
        putLe16(bytes_, at, (raw & ~PageLayout::rowOffsetMask) | quint32(start));
    }
    putLe16(bytes_, PageLayout::freeSpaceOffset, quint32(freeSpace() - growth));
    return true;
}

QByteArray emptyDataPage(const PageLayout& layout, quint32 owner) {
    // The zero fill also sets the row count to 0.
    QByteArray page(layout.pageSize, '\0');
    page[0] = char(PageLayout::dataPageType);
    page[1] = char(PageLayout::pageMarker);
    putLe16(page, PageLayout::freeSpaceOffset, quint32(layout.emptyDataPageFreeSpace()));
    putLe32(page, PageLayout::owningTableOffset, owner);
    return page;
}

// Follows the reference to a row on a data page, which holds the map, and returns the number of
// each page whose bit is set. The map lists pages either in its own bitmap or through separate
// bitmap pages.
std::vector<quint32> pagesInUsageMap(const PageFile& file, const PageLayout& layout,
                                     quint32 reference) {
    const quint32 mapPage = addressPage(reference);
    const int mapRow = addressRow(reference);
    if (mapPage == 0)
        damagedMap();
    const QByteArray page = file.readPage(mapPage);
    if (quint8(page[0]) != PageLayout::dataPageType)
        damagedMap();
    const int rows = int(le16(page, layout.rowCountOffset()));
    if (mapRow >= rows || layout.rowOffsetTableEnd(rows) > layout.pageSize)
        damagedMap();
    const int start = layout.rowStart(page.constData(), mapRow);
    const int end = layout.rowEnd(page.constData(), mapRow);
    // The shortest map accepted is one that reaches the start of the inline bitmap, so the type
    // byte and the first page number can be read below.
    if (start > end || end > layout.pageSize || end - start < usagemap::inlineBitmapAt)
        damagedMap();
    const QByteArray map = page.mid(start, end - start);

    std::vector<quint32> pages;
    const quint32 total = file.pageCount();
    if (quint8(map[usagemap::typeAt]) == usagemap::inlineType) {
        const quint32 first = le32(map, usagemap::inlineFirstPageAt);
        for (int i = usagemap::inlineBitmapAt; i < map.size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
                if (quint8(map[i]) & (1u << bit)) {
                    // With a first page of 100, bit 5 of the third bitmap byte means page 100 + 2
                    // * 8 + 5 = 121. The sum is made in 64 bits so that a large first page cannot
                    // wrap round and pass the check against the page count.
                    const quint64 number =
                        quint64(first) + quint64(i - usagemap::inlineBitmapAt) * 8 + quint64(bit);
                    if (number >= total)
                        truncated();
                    pages.push_back(quint32(number));
                }
    } else if (quint8(map[usagemap::typeAt]) == usagemap::referenceType) {
        const quint64 perMapPage = usagemap::pagesPerBitmapPage(layout.pageSize);
        for (int k = 0; usagemap::referencePagesAt + 4 * k + 4 <= map.size(); ++k) {
            const quint32 bitmapPage = le32(map, usagemap::referencePagesAt + 4 * k);
            // A zero reference means no bitmap page for this range. k still counts it, so the
            // pages of later references keep their numbers.
            if (bitmapPage == 0)
                continue;
            const QByteArray bits = file.readPage(bitmapPage);
            if (quint8(bits[0]) != PageLayout::usageMapPageType)
                damagedMap();
            for (int i = usagemap::bitmapPageHeaderSize; i < bits.size(); ++i)
                for (int bit = 0; bit < 8; ++bit)
                    if (quint8(bits[i]) & (1u << bit)) {
                        // Each reference covers a fixed range of pages: for k = 1, bit 3 of the
                        // first bitmap byte is page perMapPage + 3.
                        const quint64 number =
                            perMapPage * k + quint64(i - usagemap::bitmapPageHeaderSize) * 8 + bit;
                        if (number >= total)
                            truncated();
                        pages.push_back(quint32(number));
                    }
        }
    } else {
        damagedMap();
    }
    return pages;
}

// Reads every page the map lists and throws at the first one that breaks the format; returning
// normally means that all of them passed.
void checkDataPages(const PageFile& file, const PageLayout& layout, quint32 usageMap,
                    quint32 owningTable) {
    for (quint32 number : pagesInUsageMap(file, layout, usageMap)) {
        const QByteArray page = file.readPage(number);
        if (quint8(page[0]) != PageLayout::dataPageType ||
            le32(page, PageLayout::owningTableOffset) != owningTable)
            damagedDataPage();
        const int rows = int(le16(page, layout.rowCountOffset()));
        const int tableEnd = layout.rowOffsetTableEnd(rows);
        // Checked before the loop, since the row entries are read from this table.
        if (tableEnd > layout.pageSize)
            damagedDataPage();
        for (int i = 0; i < rows; ++i) {
            const int start = layout.rowStart(page.constData(), i);
            const int end = layout.rowEnd(page.constData(), i);
            // Deleted rows are exempt from the position check. A live row must hold at least one
            // byte, which is stricter than slot().
            if (!(layout.rowOffsetEntry(page.constData(), i) & PageLayout::rowDeletedFlag) &&
                (start < tableEnd || start >= end || end > layout.pageSize))
                damagedDataPage();
        }
    }
}

} // namespace jet::detail
