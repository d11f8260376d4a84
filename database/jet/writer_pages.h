#pragma once

// Page-level building blocks of the database writer: an in-memory page
// store, data pages with their row offset table, and page usage maps.

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace jet::writer {

constexpr int pageSize = 4096;
constexpr int dataPageHeaderSize = 14;
constexpr int dataPageInitialFreeSpace = pageSize - dataPageHeaderSize;
constexpr int rowOffsetSize = 2;
constexpr int maxRowsPerPage = 255;

constexpr char pageTypeData = 0x01;
constexpr char pageTypeTableDefinition = 0x02;
constexpr char pageTypeUsageBitmap = 0x05;

void putUInt16(QByteArray& bytes, int offset, quint32 value);
void putUInt32(QByteArray& bytes, int offset, quint32 value);
quint32 getUInt16(const QByteArray& bytes, int offset);

// A row's address as stored in the file: page number << 8 | row number.
inline quint32 pageRow(quint32 page, int row) {
    return (page << 8) | quint32(row);
}

class PageStore {
public:
    // Adds a zero-filled page and returns its number.
    quint32 allocate();
    QByteArray& page(quint32 number) { return pages_[number]; }
    quint32 count() const { return quint32(pages_.size()); }
    const std::vector<QByteArray>& pages() const { return pages_; }

private:
    std::vector<QByteArray> pages_;
};

// Data pages (type 0x01) hold rows from the end of the page downwards; the
// owner field holds the table definition page, or "LVAL" for long values.
void initDataPage(QByteArray& page, quint32 ownerTableDefinition);
void initLongValuePage(QByteArray& page);
int dataPageFreeSpace(const QByteArray& page);
int dataPageRowCount(const QByteArray& page);
bool dataPageFits(const QByteArray& page, int rowSize);
// Appends a row and returns its number on the page. The caller checks
// dataPageFits first. Returns the offset of the row within the page via rowStart.
int dataPageAddRow(QByteArray& page, const QByteArray& row, int* rowStart = nullptr);

// Usage maps are 69-byte rows: type 0 (inline: first page, then a 64-byte
// bitmap) or type 1 (17 pointers to bitmap pages of type 0x05, each of which
// covers 32736 pages). Returns the row for the given sorted page numbers,
// adding bitmap pages to the store when the pages do not fit an inline map.
constexpr int usageMapRowSize = 69;
QByteArray usageMapRow(const std::vector<quint32>& pages, PageStore& store);

// Rows of usage maps are kept on data pages owned by no table; this hands out
// places for them, opening a new page when the current one is full.
class UsageMapPages {
public:
    explicit UsageMapPages(PageStore& store) : store_(store) {}
    // Stores the row and returns its address (page << 8 | row).
    quint32 add(const QByteArray& row);

private:
    PageStore& store_;
    quint32 current_ = 0;
    bool open_ = false;
};

} // namespace jet::writer
