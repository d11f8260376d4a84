#pragma once

#include "page_layout.h"

#include <QByteArray>
#include <vector>

namespace jet::detail {

class PageFile;

// A data page held in memory, with checked access to its row slots.
class DataPage {
public:
    // Throws jet::Error(Refused) unless `bytes` is a data page of the table
    // whose definition starts at `owningTable`, with a sound row offset table.
    DataPage(QByteArray bytes, const PageLayout& layout, quint32 owningTable);

    const QByteArray& bytes() const { return bytes_; }
    QByteArray& bytes() { return bytes_; }
    int rowCount() const { return rowCount_; }
    int freeSpace() const;

    struct Slot {
        int start = 0; // first byte of the row in the page
        int end = 0;   // one past its last byte
        bool deleted = false;
        bool overflow = false;
        int length() const { return end - start; }
    };
    // Throws jet::Error(Refused) for a slot that is out of range or whose
    // offsets do not lie inside the page.
    Slot slot(int index) const;

    // Adds a row after the last slot; false when the page has no room.
    // Returns the new slot through `index`.
    bool addRow(const QByteArray& row, int* index);

    // Puts new bytes in the place of the row in `index`, which keeps its
    // slot; the rows after it move up or down by the change in length.
    // False when the page has no room for a longer row.
    bool replaceRow(int index, const QByteArray& row);

private:
    QByteArray bytes_;
    PageLayout layout_;
    int rowCount_ = 0;
};

// An empty data page of the table whose definition starts at `owner` (0 for
// the pages that hold usage maps).
QByteArray emptyDataPage(const PageLayout& layout, quint32 owner);

// Page numbers that a usage map (page and row reference) marks as used.
std::vector<quint32> pagesInUsageMap(const PageFile& file, const PageLayout& layout,
                                     quint32 reference);

// Checks every page the table's usage map names before its rows are read: a
// data page of the table whose definition starts at `owningTable`, with a row
// offset table inside the page and every row that is not deleted lying
// between that table and the row before it. Throws jet::Error(Format), so that
// damage shows as an error instead of rows that silently go missing.
void checkDataPages(const PageFile& file, const PageLayout& layout, quint32 usageMap,
                    quint32 owningTable);

} // namespace jet::detail
