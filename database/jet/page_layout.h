#pragma once

// Where things lie in data pages, table definition pages and rows, for the
// two page formats (Jet 3: 2 KiB pages, Jet 4: 4 KiB pages).

namespace jet::detail {

struct PageLayout {
    bool jet4 = true;
    int pageSize = 4096;

    // Page types (first byte of a page).
    static constexpr int dataPageType = 0x01;
    static constexpr int tableDefinitionPageType = 0x02;
    static constexpr int usageMapPageType = 0x05;

    // Data pages: type, 1, free space (2), owning table definition page (4),
    // [Jet 4: 4 unknown bytes], row count (2), row offset table (2 per row).
    static constexpr int freeSpaceOffset = 2;
    static constexpr int owningTableOffset = 4;
    int rowCountOffset() const { return jet4 ? 12 : 8; }
    int rowOffsetTable() const { return rowCountOffset() + 2; }
    static constexpr unsigned rowOffsetMask = 0x1fff;
    static constexpr unsigned rowDeletedFlag = 0x8000;
    static constexpr unsigned rowOverflowFlag = 0x4000;
    int maxRowsPerPage() const { return jet4 ? 255 : 255; }

    // Rows start with their column count (2 bytes in Jet 4, 1 in Jet 3).
    int rowColumnCountSize() const { return jet4 ? 2 : 1; }

    // Table definition pages.
    static constexpr int nextDefinitionPageOffset = 4;
    static constexpr int continuationHeaderSize = 8;
    int tdefRowCount() const { return jet4 ? 16 : 12; }
    int tdefTableType() const { return jet4 ? 40 : 20; }
    int tdefMaxColumns() const { return jet4 ? 41 : 21; }
    int tdefVarColumns() const { return jet4 ? 43 : 23; }
    int tdefColumnCount() const { return jet4 ? 45 : 25; }
    int tdefIndexCount() const { return jet4 ? 47 : 27; }
    int tdefRealIndexCount() const { return jet4 ? 51 : 31; }
    int tdefUsageMap() const { return jet4 ? 55 : 35; }
    int tdefFreeSpaceMap() const { return jet4 ? 59 : 39; }
    int tdefRealIndexEntries() const { return jet4 ? 63 : 43; }
    int realIndexEntrySize() const { return jet4 ? 12 : 8; }
    int columnEntrySize() const { return jet4 ? 25 : 18; }
    int columnNumberAt() const { return jet4 ? 5 : 1; }
    int columnVarIndexAt() const { return jet4 ? 7 : 3; }
    int columnFlagsAt() const { return jet4 ? 15 : 13; }
    int columnFixedOffsetAt() const { return jet4 ? 21 : 14; }
    int columnLengthAt() const { return jet4 ? 23 : 16; }
    int columnNameLengthSize() const { return jet4 ? 2 : 1; }
    // Physical index blocks after the column names: [Jet 4: 4 bytes], then
    // ten (column number (2), order (1)) pairs, then 9 bytes [Jet 4: +9].
    int realIndexBlockSize() const { return jet4 ? 52 : 39; }
    int realIndexColumnsAt() const { return jet4 ? 4 : 0; }
    static constexpr int realIndexColumnSlots = 10;

    // Column flags.
    static constexpr unsigned columnFixedFlag = 0x01;
    static constexpr unsigned columnAutoLongFlag = 0x04;
    static constexpr unsigned columnAutoGuidFlag = 0x40;
};

} // namespace jet::detail
