#pragma once

// Jet 4 index pages and the index descriptions in a table definition.
//
// An index is a B-tree of pages: leaf pages (type 0x04) hold one entry per
// row, intermediate pages (type 0x03) one entry per child page. Page header:
// type, marker, free space (2), the table definition page (4), 4 unknown
// bytes, previous and next page on the same level (4 each, 0 for none), the
// child tail page (4: an intermediate page's last child, kept out of its
// entries; 0 for none), the length of the prefix that every entry on the page
// shares (2; the prefix is stored in the first entry only), 1 unknown byte,
// then a bitmap with a bit set at the end of each entry (relative to the first
// entry), then the entries.
//
// An entry is the key (big-endian, compared as bytes), then the row's page
// (3 bytes, big-endian) and row number (1); an intermediate page's entry (the
// last entry of its child) is followed by the child page (4, big-endian).
// Entries are ordered by key, then by row address.

#include <QtGlobal>

namespace jet::detail::indexformat {

constexpr int leafPageType = 0x04;
constexpr int intermediatePageType = 0x03;
constexpr int freeSpaceAt = 2;
constexpr int tableDefinitionAt = 4;
constexpr int previousPageAt = 12;
constexpr int nextPageAt = 16;
constexpr int childTailAt = 20;
constexpr int prefixLengthAt = 24;
constexpr int entryMaskAt = 27;
constexpr int entryMaskSize = 453;
constexpr int firstEntryAt = entryMaskAt + entryMaskSize; // 480
constexpr int rowPointerSize = 4;
constexpr int childPointerSize = 4;

// Where the header fields lie in Jet 4 pages, and in the Jet 3 (2 KiB) pages
// this engine reads: no 4 unknown bytes after the table definition page, a
// 1-byte prefix length, a 226-byte bitmap.
struct IndexPageOffsets {
    int previousPage;
    int nextPage;
    int childTail;
    int prefixLength;
    int prefixLengthSize;
    int entryMask;
    int entryMaskSize;
    int firstEntry;
};
constexpr IndexPageOffsets jet4IndexPage{previousPageAt, nextPageAt,  childTailAt,
                                         prefixLengthAt, 2,           entryMaskAt,
                                         entryMaskSize,  firstEntryAt};
constexpr IndexPageOffsets jet3IndexPage{8, 12, 16, 20, 1, 22, 226, 248};
constexpr const IndexPageOffsets& indexPageOffsets(bool jet4) {
    return jet4 ? jet4IndexPage : jet3IndexPage;
}

// An intermediate page with more than one child keeps the last one as its
// child tail, as Access does; a page with one child lists it as an entry.

// Key of one column: a flag byte (0x7f: a value in ascending order, 0x00:
// Null in ascending order; 0x80 and 0xff in descending order), then the
// value's bytes (inverted in descending order).
constexpr char ascendingValueFlag = 0x7f;
constexpr char ascendingNullFlag = 0x00;
constexpr char descendingValueFlag = char(0x80);
constexpr char descendingNullFlag = char(0xff);
// Text keys (General sort order): one or two sort codes per character, then
// these two bytes.
constexpr char endOfText = 0x01;
constexpr char endOfExtraText = 0x00;

// In the table definition's header area, after the fixed header: one 12-byte
// entry per real (physical) index: 4 unknown bytes, the number of rows
// indexed (4), 4 unknown bytes.
constexpr int realIndexRowCountAt = 4;

// After the column names: one 52-byte block per real index: a constant (4),
// ten column slots (column number (2; 0xffff for none), order (1: 0x01
// ascending)), the index's usage map (4), its root page (4), 4 unknown
// bytes, the flags (1), 5 unknown bytes.
constexpr quint32 realIndexMagic = 1923;
constexpr int realIndexSlotSize = 3;
constexpr quint32 unusedSlot = 0xffff;
constexpr int ascendingOrder = 0x01;
constexpr int descendingOrder = 0x00; // as Jackcess writes it; readers test bit 0x01
constexpr int realIndexUsageMapAt = 34;
constexpr int realIndexRootPageAt = 38;
constexpr int realIndexFlagsAt = 46;
constexpr unsigned uniqueFlag = 0x01;
constexpr unsigned ignoreNullsFlag = 0x02;
constexpr unsigned requiredFlag = 0x08;
constexpr unsigned alwaysSetFlag = 0x80; // set by Access on every Jet 4 index
// Jet 3 blocks (read only) have no leading constant and no unknown bytes
// before the flags: usage map at 30, root page at 34, flags at 38.
constexpr int jet3RealIndexShift = 4;
constexpr int jet3RealIndexFlagsAt = 38;

// Then one 28-byte entry per logical index (what the user sees by name): the
// table number (4), the index number (4), the real index it uses (4), the
// related table's type (1), related index (4; -1 for none), related table
// page (4), two bytes Access sets to 4 where there is no relation, the index
// type (1: 0x01 primary key), 4 unknown bytes. Then the logical indexes'
// names, each after its length in bytes (2).
constexpr int logicalIndexEntrySize = 28;
constexpr int logicalIndexNumberAt = 4;
constexpr int logicalIndexRealIndexAt = 8;
constexpr int logicalIndexRelatedIndexAt = 13;
constexpr int logicalIndexNoRelationAt = 21;
constexpr char noRelationMarker = 0x04;
constexpr int logicalIndexTypeAt = 23;
constexpr char primaryKeyType = 0x01;
// Jet 3 logical entries (read only) are 20 bytes, without the table number
// and the 4 unknown bytes at the end.
constexpr int jet3LogicalIndexEntrySize = 20;
constexpr int jet3LogicalIndexShift = 4;

} // namespace jet::detail::indexformat
