#pragma once

// Usage maps: which pages a table (or a column's long values) owns, or which
// of them have free space. A map is a row on a data page, referred to by its
// address (page << 8 | row). Its first byte is its type:
// - inline: the first page number (4), then one bit per page from there;
// - reference: page numbers (4 each) of usage bitmap pages, the k-th of which
//   covers pages k * (page size - 4) * 8 onwards, one bit per page after its
//   4-byte header.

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

} // namespace jet::detail::usagemap
