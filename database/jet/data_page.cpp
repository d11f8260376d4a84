#include "data_page.h"

#include "error.h"
#include "page_file.h"

namespace jet::detail {

namespace {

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
    if (bytes_.size() != layout_.pageSize || quint8(bytes_[0]) != PageLayout::dataPageType)
        refuse("该页不是数据页");
    if (le32(bytes_, PageLayout::owningTableOffset) != owningTable)
        refuse("该数据页不属于这个表");
    rowCount_ = int(le16(bytes_, layout_.rowCountOffset()));
    if (rowCount_ > layout_.maxRowsPerPage() ||
        layout_.rowOffsetTable() + 2 * rowCount_ > layout_.pageSize)
        refuse("数据页的行数不符合格式");
}

int DataPage::freeSpace() const {
    return int(le16(bytes_, PageLayout::freeSpaceOffset));
}

DataPage::Slot DataPage::slot(int index) const {
    if (index < 0 || index >= rowCount_)
        refuse("数据页上没有这一行");
    const quint32 raw = le16(bytes_, layout_.rowOffsetTable() + 2 * index);
    Slot s;
    s.start = int(raw & PageLayout::rowOffsetMask);
    s.deleted = raw & PageLayout::rowDeletedFlag;
    s.overflow = raw & PageLayout::rowOverflowFlag;
    s.end = index == 0 ? layout_.pageSize
                       : int(le16(bytes_, layout_.rowOffsetTable() + 2 * (index - 1)) &
                             PageLayout::rowOffsetMask);
    const int tableEnd = layout_.rowOffsetTable() + 2 * rowCount_;
    if (s.start < tableEnd || s.start > s.end || s.end > layout_.pageSize)
        refuse("行的位置不在数据页之内");
    return s;
}

bool DataPage::addRow(const QByteArray& row, int* index) {
    if (rowCount_ >= layout_.maxRowsPerPage())
        return false;
    // Rows are stacked from the end of the page downwards: the new row ends
    // where the last one starts, and every existing row must lie above it.
    int lowest = layout_.pageSize;
    for (int i = 0; i < rowCount_; ++i)
        lowest = std::min(lowest, slot(i).start);
    const int end = rowCount_ == 0 ? layout_.pageSize : slot(rowCount_ - 1).start;
    if (end != lowest)
        refuse("数据页上各行的排列不符合预期");
    const int start = end - row.size();
    const int newTableEnd = layout_.rowOffsetTable() + 2 * (rowCount_ + 1);
    const int needed = row.size() + 2;
    if (start < newTableEnd || freeSpace() < needed)
        return false;
    if (freeSpace() > end - layout_.rowOffsetTable() - 2 * rowCount_)
        refuse("数据页记录的剩余空间不符");

    bytes_.replace(start, row.size(), row);
    putLe16(bytes_, layout_.rowOffsetTable() + 2 * rowCount_, quint32(start));
    ++rowCount_;
    putLe16(bytes_, layout_.rowCountOffset(), quint32(rowCount_));
    putLe16(bytes_, PageLayout::freeSpaceOffset, quint32(freeSpace() - needed));
    *index = rowCount_ - 1;
    return true;
}

std::vector<quint32> pagesInUsageMap(const PageFile& file, const PageLayout& layout,
                                     quint32 reference) {
    const quint32 mapPage = reference >> 8;
    const int mapRow = int(reference & 0xff);
    if (mapPage == 0)
        damagedMap();
    const QByteArray page = file.readPage(mapPage);
    if (quint8(page[0]) != PageLayout::dataPageType)
        damagedMap();
    const int rows = int(le16(page, layout.rowCountOffset()));
    if (mapRow >= rows || layout.rowOffsetTable() + 2 * rows > layout.pageSize)
        damagedMap();
    const int start =
        int(le16(page, layout.rowOffsetTable() + 2 * mapRow) & PageLayout::rowOffsetMask);
    const int end = mapRow == 0 ? layout.pageSize
                                : int(le16(page, layout.rowOffsetTable() + 2 * (mapRow - 1)) &
                                      PageLayout::rowOffsetMask);
    if (start > end || end > layout.pageSize || end - start < 5)
        damagedMap();
    const QByteArray map = page.mid(start, end - start);

    std::vector<quint32> pages;
    const quint32 total = file.pageCount();
    if (quint8(map[0]) == 0) {
        // Inline bitmap: first page number, then one bit per page.
        const quint32 first = le32(map, 1);
        for (int i = 5; i < map.size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
                if (quint8(map[i]) & (1u << bit)) {
                    const quint64 number = quint64(first) + quint64(i - 5) * 8 + quint64(bit);
                    if (number >= total)
                        truncated();
                    pages.push_back(quint32(number));
                }
    } else if (quint8(map[0]) == 1) {
        // Pointers to bitmap pages, each covering (page size - 4) * 8 pages.
        const quint64 perMapPage = quint64(layout.pageSize - 4) * 8;
        for (int k = 0; 1 + 4 * k + 4 <= map.size(); ++k) {
            const quint32 bitmapPage = le32(map, 1 + 4 * k);
            if (bitmapPage == 0)
                continue;
            const QByteArray bits = file.readPage(bitmapPage);
            if (quint8(bits[0]) != PageLayout::usageMapPageType)
                damagedMap();
            for (int i = 4; i < bits.size(); ++i)
                for (int bit = 0; bit < 8; ++bit)
                    if (quint8(bits[i]) & (1u << bit)) {
                        const quint64 number = perMapPage * k + quint64(i - 4) * 8 + bit;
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

void checkDataPages(const PageFile& file, const PageLayout& layout, quint32 usageMap,
                    quint32 owningTable) {
    for (quint32 number : pagesInUsageMap(file, layout, usageMap)) {
        const QByteArray page = file.readPage(number);
        if (quint8(page[0]) != PageLayout::dataPageType ||
            le32(page, PageLayout::owningTableOffset) != owningTable)
            damagedDataPage();
        const int rows = int(le16(page, layout.rowCountOffset()));
        const int tableEnd = layout.rowOffsetTable() + 2 * rows;
        if (tableEnd > layout.pageSize)
            damagedDataPage();
        int end = layout.pageSize;
        for (int i = 0; i < rows; ++i) {
            const quint32 raw = le16(page, layout.rowOffsetTable() + 2 * i);
            const int start = int(raw & PageLayout::rowOffsetMask);
            if (!(raw & PageLayout::rowDeletedFlag) &&
                (start < tableEnd || start >= end || end > layout.pageSize))
                damagedDataPage();
            end = start;
        }
    }
}

} // namespace jet::detail
