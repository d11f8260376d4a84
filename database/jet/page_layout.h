#pragma once

// Where things lie in data pages, table definition pages and rows, for the
// two page formats (Jet 3: 2 KiB pages, Jet 4: 4 KiB pages). The reader, the
// in-place writer and the database writer all take their offsets from here.

#include "byte_order.h"

namespace jet::detail {

struct PageLayout {
    bool jet4 = true;
    int pageSize = 4096;

    // Page types (first byte of a page). The second byte of data, table
    // definition and usage bitmap pages is always 0x01.
    static constexpr int dataPageType = 0x01;
    static constexpr int tableDefinitionPageType = 0x02;
    static constexpr int usageMapPageType = 0x05;
    static constexpr int pageMarker = 0x01;

    // Data pages: type, marker, free space (2), owning table definition page
    // (4) or "LVAL" for long values, [Jet 4: 4 unknown bytes], row count (2),
    // row offset table (2 per row). Rows are stacked from the end of the page
    // downwards.
    static constexpr int freeSpaceOffset = 2;
    static constexpr int owningTableOffset = 4;
    constexpr int rowCountOffset() const { return jet4 ? 12 : 8; }
    constexpr int rowOffsetTable() const { return rowCountOffset() + 2; }
    constexpr int emptyDataPageFreeSpace() const { return pageSize - rowOffsetTable(); }
    static constexpr int rowOffsetSize = 2;
    static constexpr unsigned rowOffsetMask = 0x1fff;
    static constexpr unsigned rowDeletedFlag = 0x8000;
    static constexpr unsigned rowOverflowFlag = 0x4000;
    static constexpr int maxRowsPerPage = 255;
    // The largest file: 2 GiB in Jet 4, 1 GiB in Jet 3.
    constexpr quint64 maxPageCount() const {
        return (quint64(1) << (jet4 ? 31 : 30)) / quint64(pageSize);
    }

    // Row bounds: row i starts at its offset (flags masked off) and ends where
    // row i - 1 starts; row 0 ends at the end of the page.
    quint32 rowOffsetEntry(const char* page, int row) const {
        return le16(page, rowOffsetTable() + rowOffsetSize * row);
    }
    int rowStart(const char* page, int row) const {
        return int(rowOffsetEntry(page, row) & rowOffsetMask);
    }
    int rowEnd(const char* page, int row) const {
        return row == 0 ? pageSize : rowStart(page, row - 1);
    }
    // One past the row offset table of a page holding `rows` rows.
    int rowOffsetTableEnd(int rows) const { return rowOffsetTable() + rowOffsetSize * rows; }

    // Rows start with their column count (2 bytes in Jet 4, 1 in Jet 3).
    constexpr int rowColumnCountSize() const { return jet4 ? 2 : 1; }

    // Table definition pages: type, marker, free space (2), next definition
    // page (4), definition length (4), [Jet 4: table number (4)], row count
    // (4), next AutoNumber (4), [Jet 4: AutoNumber enabled (1)], ...
    static constexpr int nextDefinitionPageOffset = 4;
    static constexpr int continuationHeaderSize = 8;
    static constexpr int tdefLength = 8;
    static constexpr int tdefTableNumber = 12; // Jet 4
    static constexpr quint32 tableNumberMagic = 1625;
    constexpr int tdefRowCount() const { return jet4 ? 16 : 12; }
    constexpr int tdefNextAutoNumber() const { return jet4 ? 20 : 16; }
    static constexpr int tdefAutoNumberEnabled = 24; // Jet 4
    constexpr int tdefTableType() const { return jet4 ? 40 : 20; }
    constexpr int tdefMaxColumns() const { return jet4 ? 41 : 21; }
    constexpr int tdefVarColumns() const { return jet4 ? 43 : 23; }
    constexpr int tdefColumnCount() const { return jet4 ? 45 : 25; }
    constexpr int tdefIndexCount() const { return jet4 ? 47 : 27; }
    constexpr int tdefRealIndexCount() const { return jet4 ? 51 : 31; }
    constexpr int tdefUsageMap() const { return jet4 ? 55 : 35; }
    constexpr int tdefFreeSpaceMap() const { return jet4 ? 59 : 39; }
    constexpr int tdefRealIndexEntries() const { return jet4 ? 63 : 43; }
    constexpr int realIndexEntrySize() const { return jet4 ? 12 : 8; }
    static constexpr int userTableType = 0x4e;
    static constexpr int systemTableType = 0x53;

    // Column blocks after the physical index entries: type (1), [Jet 4:
    // table number (4)], column number (2), variable-column index (2),
    // [Jet 4: column index (2), sort order (2), 2 unknown], flags (1),
    // [Jet 4: 5 more], offset in the fixed area (2), length (2).
    constexpr int columnEntrySize() const { return jet4 ? 25 : 18; }
    static constexpr int columnTypeAt = 0;
    static constexpr int columnTableNumberAt = 1; // Jet 4
    constexpr int columnNumberAt() const { return jet4 ? 5 : 1; }
    constexpr int columnVarIndexAt() const { return jet4 ? 7 : 3; }
    static constexpr int columnIndexAt = 9;      // Jet 4
    static constexpr int columnSortOrderAt = 11; // Jet 4
    static constexpr quint32 generalSortOrder = 0x0409;
    constexpr int columnFlagsAt() const { return jet4 ? 15 : 13; }
    constexpr int columnFixedOffsetAt() const { return jet4 ? 21 : 14; }
    constexpr int columnLengthAt() const { return jet4 ? 23 : 16; }
    // Column names follow the column blocks, each after its length in bytes.
    constexpr int columnNameLengthSize() const { return jet4 ? 2 : 1; }

    // Physical index blocks after the column names: [Jet 4: 4 bytes], then
    // ten (column number (2), order (1)) pairs, then 9 bytes [Jet 4: +9].
    constexpr int realIndexBlockSize() const { return jet4 ? 52 : 39; }
    constexpr int realIndexColumnsAt() const { return jet4 ? 4 : 0; }
    static constexpr int realIndexColumnSlots = 10;

    // At the end of a Jet 4 definition: for each Memo or OLE column, its
    // column number (2) and the usage maps of its long-value pages (owned
    // and free, 4 each); then 0xffff.
    static constexpr int longValueMapEntrySize = 10;
    static constexpr quint32 longValueMapsEnd = 0xffff;

    // Column flags.
    static constexpr unsigned columnFixedFlag = 0x01;
    static constexpr unsigned columnUpdatableFlag = 0x02;
    static constexpr unsigned columnAutoLongFlag = 0x04;
    static constexpr unsigned columnAutoGuidFlag = 0x40;
};

// Page 1 holds the global usage map, page 2 the definition of the catalog
// table MSysObjects.
constexpr quint32 globalUsageMapPage = 1;
constexpr quint32 catalogDefinitionPage = 2;

// The only page format the database writer makes.
inline constexpr PageLayout jet4Layout{};

// A row's address as stored in the file: page number << 8 | row number.
inline quint32 rowAddress(quint32 page, int row) {
    return (page << 8) | quint32(row);
}
inline quint32 addressPage(quint32 address) {
    return address >> 8;
}
inline int addressRow(quint32 address) {
    return int(address & 0xff);
}

} // namespace jet::detail
