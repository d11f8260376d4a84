#pragma once

// Memo and OLE values in a row: a 12-byte field header, then the value itself
// when it is kept in the row. The header's first word holds the length and
// where the value lies; the second the address (page << 8 | row) of its first
// row on a long-value page (a data page whose owner field reads "LVAL").

#include <QtGlobal>

namespace jet::detail::longvalue {

constexpr int headerSize = 12;
constexpr int firstRowAt = 4;
constexpr quint32 inlineFlag = 0x80000000u;    // the value follows the header
constexpr quint32 singleRowFlag = 0x40000000u; // the value is one row
constexpr quint32 lengthMask = 0x3fffffffu;
// Without either flag the value is a chain of rows, each starting with the
// address of the next piece (0 in the last).
constexpr int chainLinkSize = 4;
constexpr char pageOwner[] = "LVAL";
constexpr int pageOwnerSize = 4;

} // namespace jet::detail::longvalue
