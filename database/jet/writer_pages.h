#pragma once

// Page-level building blocks of the database writer: an in-memory page
// store, data pages with their row offset table, and page usage maps.

#include "page_layout.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace jet::writer {

using detail::jet4Layout;
using detail::PageLayout;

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

// The usage map row for the given sorted page numbers: inline when they fit,
// otherwise referring to bitmap pages, which are added to the store.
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
