#pragma once

#include "page_layout.h"
#include "value.h"

#include <QByteArray>
#include <vector>

namespace jet::detail {

class PageFile;

// A memo or OLE value as its row states it: its 12-byte header (the length
// and where the bytes lie) and, for a value kept in the row itself, the bytes.
struct LongValueRef {
    enum class Where { Empty, InRow, OnePage, Chain };
    Where where = Where::Empty;
    quint32 statedLength = 0;
    quint32 pageRow = 0; // page << 8 | row of the first long-value row
    QByteArray inRow;    // the bytes, for Where::InRow
};

// Reads the field bytes of a memo or OLE column; throws jet::Error(Format)
// for a header cut short.
LongValueRef longValueRef(const unsigned char* field, int size);

// Reads the long values of one table: each is noted while the rows are
// walked, then all are read at once, the OLE values into one block of memory
// sized from their stated lengths before any is read, the bytes of a value
// ending where its stated length or its rows end. No long-value row may be
// used twice (by one value or by two): that is damage, and it bounds the
// block by the size of the file. Throws jet::Error(Format) for damage and
// jet::Error(File) when reading fails.
class LongValueReader {
public:
    LongValueReader(const PageFile& file, const PageLayout& layout);

    // The value of `column` of the `row`th row read will be `ref`, as bytes
    // (OLE) or text (memo).
    void note(size_t row, size_t column, LongValueRef ref, bool text);

    // The bytes the block for the OLE values noted so far is made with: their
    // stated lengths, each cut to what its kind can hold (its own bytes in
    // the row, a page, the file), in all no more than the file's size plus
    // the bytes kept in rows.
    size_t blockBytes() const;

    struct Placed {
        size_t row;
        size_t column;
        Value value;
    };
    // Reads every value noted, in the order noted.
    std::vector<Placed> readAll(bool jet4);

private:
    struct Noted {
        size_t row;
        size_t column;
        LongValueRef ref;
        bool text;
    };
    const PageFile& file_;
    PageLayout layout_;
    qint64 fileSize_;
    std::vector<Noted> noted_;
};

} // namespace jet::detail
