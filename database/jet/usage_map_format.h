#pragma once

// Usage maps: which pages a table (or a column's long values) owns, or which
// of them have free space. A map is a row on a data page, referred to by its
// address (page << 8 | row). Its first byte is its type:
// - inline: the first page number (4), then one bit per page from there;
// - reference: page numbers (4 each) of usage bitmap pages, the k-th of which
//   covers pages k * (page size - 4) * 8 onwards, one bit per page after its
//   4-byte header (type 0x05, 0x01, 2 unused bytes). An entry of 0 means no
//   page of that range is in the map.
// How many pages a map can name follows from the length of its row: an inline
// map names (length - 5) * 8 pages from its first page (a multiple of 8), a
// reference map refers to (length - 1) / 4 bitmap pages.
//
// A table has two maps: the pages it owns and, of those, the pages with room
// for rows. The file's global map (row 0 of page 1, itself a data page) has a
// bit on for each free page. Jackcess reads pages outside its range, and the
// ranges of a reference map without a bitmap page, as free (it takes new
// pages only at the end of the file, so it never takes those); we take only
// pages the map marks free inside its range.

#include <QtGlobal>

namespace jet::detail::usagemap {

constexpr int typeAt = 0;
constexpr int inlineType = 0;
constexpr int referenceType = 1;
constexpr int inlineFirstPageAt = 1;
constexpr int inlineBitmapAt = 5;
constexpr int referencePagesAt = 1;
constexpr int bitmapPageHeaderSize = 4;
// The size of the map rows Jet 4 writes.
constexpr int rowSize = 69;

constexpr quint64 pagesPerBitmapPage(int pageSize) {
    return quint64(pageSize - bitmapPageHeaderSize) * 8;
}
constexpr quint64 inlineMapPages(int rowLength) {
    return rowLength > inlineBitmapAt ? quint64(rowLength - inlineBitmapAt) * 8 : 0;
}
constexpr int referenceMapEntries(int rowLength) {
    return (rowLength - referencePagesAt) / 4;
}
// Where an inline map starts that must name `first`.
constexpr quint32 inlineMapStart(quint32 first) {
    return first & ~7u;
}

constexpr int globalMapRow = 0;

} // namespace jet::detail::usagemap
