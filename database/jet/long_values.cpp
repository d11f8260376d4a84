#include "long_values.h"

#include "bulk_memory.h"
#include "error.h"
#include "long_value_format.h"
#include "page_window.h"
#include "text_codec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace jet::detail {

namespace {

constexpr quint32 rowsPerPageRange = 256; // the row part of a row address

// The bytes of one row of a long-value (LVAL) page; they stay valid until
// the window reads another stretch.
struct LongValueRow {
    const char* data = nullptr;
    int size = 0;
};

LongValueRow longValueRow(PageWindow& pages, const PageLayout& layout, quint32 pageRow) {
    const quint32 number = addressPage(pageRow);
    const char* page = number == 0 ? nullptr : pages.page(number);
    if (!page)
        damaged("长数据（备注或 OLE 对象）的位置无效");
    const int pageSize = layout.pageSize;
    const int row = addressRow(pageRow);
    if (quint8(page[0]) != PageLayout::dataPageType ||
        std::memcmp(page + PageLayout::owningTableOffset, longvalue::pageOwner,
                    longvalue::pageOwnerSize) != 0 ||
        row >= int(le16(page, layout.rowCountOffset())))
        damaged("长数据页不符合格式");
    // Deleted and overflow rows carry flags in their offset and are no
    // long-value rows.
    if (layout.rowOffsetEntry(page, row) & ~PageLayout::rowOffsetMask)
        damaged("长数据页不符合格式");
    const int start = layout.rowStart(page, row);
    const int end = layout.rowEnd(page, row);
    if (start >= pageSize || start > end || end > pageSize)
        damaged("长数据页不符合格式");
    return LongValueRow{page + start, end - start};
}

// Which long-value rows have been read, one bit per page and row.
class UsedRows {
public:
    UsedRows(quint64* bits, quint32 pages) : bits_(bits), pages_(pages) {}
    static size_t bytesFor(quint32 pages) { return size_t(pages) * rowsPerPageRange / 8; }

    // A row read a second time is damage: a loop in a chain, or two values
    // sharing their bytes.
    void use(quint32 pageRow) {
        if (addressPage(pageRow) >= pages_)
            damaged("长数据（备注或 OLE 对象）的位置无效");
        quint64& word = bits_[pageRow / 64];
        const quint64 bit = quint64(1) << (pageRow % 64);
        if (word & bit)
            damaged("长数据的页链重复或循环");
        word |= bit;
    }

private:
    quint64* bits_;
    quint32 pages_;
};

// Walks the bytes of one value, handing each stretch of them to `sink`, up to
// `room` bytes in all; a value whose rows hold more than its stated length
// ends at that length. Returns the bytes handed over. A value that would need
// more than `room` is damage: `room` is only short of the stated length when
// stated lengths add up to more than the file could hold.
template <typename Sink>
quint32 walkLongValue(const LongValueRef& ref, quint32 room, PageWindow& pages,
                      const PageLayout& layout, UsedRows& used, Sink&& sink) {
    auto give = [&](const char* data, quint32 size, quint32 given) {
        if (size > room - given)
            damaged("长数据的长度与文件不符");
        sink(data, size);
        return given + size;
    };
    switch (ref.where) {
    case LongValueRef::Where::Empty:
        return 0;
    case LongValueRef::Where::InRow:
        return give(ref.inRow.constData(), quint32(ref.inRow.size()), 0);
    case LongValueRef::Where::OnePage: {
        used.use(ref.pageRow);
        const LongValueRow row = longValueRow(pages, layout, ref.pageRow);
        return give(row.data, std::min<quint32>(ref.statedLength, quint32(row.size)), 0);
    }
    case LongValueRef::Where::Chain:
        break;
    }
    // A chain of rows, each starting with the page and row of the next.
    quint32 given = 0;
    quint32 next = ref.pageRow;
    while (next != 0 && given < ref.statedLength) {
        used.use(next);
        const LongValueRow row = longValueRow(pages, layout, next);
        if (row.size < longvalue::chainLinkSize)
            damaged("长数据页不符合格式");
        next = le32(row.data, 0);
        given = give(row.data + longvalue::chainLinkSize,
                     std::min<quint32>(quint32(row.size - longvalue::chainLinkSize),
                                       ref.statedLength - given),
                     given);
    }
    return given;
}

// How many bytes a value can take at most, from what its row states: its own
// bytes in the row, one page, or the whole file.
quint64 mostBytes(const LongValueRef& ref, const PageLayout& layout, qint64 fileSize) {
    switch (ref.where) {
    case LongValueRef::Where::Empty:
        return 0;
    case LongValueRef::Where::InRow:
        return quint64(ref.inRow.size());
    case LongValueRef::Where::OnePage:
        return std::min<quint64>(ref.statedLength, quint64(layout.pageSize));
    case LongValueRef::Where::Chain:
        return std::min<quint64>(ref.statedLength, quint64(fileSize));
    }
    return 0;
}

size_t roundUp(size_t size, size_t unit) {
    return (size + unit - 1) / unit * unit;
}

} // namespace

LongValueRef longValueRef(const unsigned char* field, int size) {
    LongValueRef ref;
    if (size == 0)
        return ref;
    if (size < longvalue::headerSize)
        damaged("长数据的字段头不完整");
    const char* header = reinterpret_cast<const char*>(field);
    const quint32 word = le32(header, 0);
    ref.statedLength = word & longvalue::lengthMask;
    ref.pageRow = le32(header, longvalue::firstRowAt);
    if (word & longvalue::inlineFlag) {
        ref.where = LongValueRef::Where::InRow;
        ref.inRow = QByteArray(header + longvalue::headerSize, size - longvalue::headerSize);
    } else {
        ref.where = word & longvalue::singleRowFlag ? LongValueRef::Where::OnePage
                                                    : LongValueRef::Where::Chain;
    }
    return ref;
}

LongValueReader::LongValueReader(const PageFile& file, const PageLayout& layout)
    : file_(file), layout_(layout), fileSize_(qint64(file.pageCount()) * file.pageSize()) {}

void LongValueReader::note(size_t row, size_t column, LongValueRef ref, bool text) {
    noted_.push_back(Noted{row, column, std::move(ref), text});
}

// Every byte of every value comes from its own place in the file (rows of
// long-value pages are used once each, row bytes are the row's own), which
// bounds the sum of stated lengths, however they lie.
size_t LongValueReader::blockBytes() const {
    quint64 stated = 0;
    quint64 inRows = 0;
    for (const Noted& n : noted_) {
        if (n.text)
            continue;
        stated += mostBytes(n.ref, layout_, fileSize_);
        if (n.ref.where == LongValueRef::Where::InRow)
            inRows += quint64(n.ref.inRow.size());
    }
    return size_t(std::min<quint64>(stated, quint64(fileSize_) + inRows));
}

std::vector<LongValueReader::Placed> LongValueReader::readAll(bool jet4) {
    std::vector<Placed> placed;
    if (noted_.empty())
        return placed;

    const size_t bytes = blockBytes();

    // One block: the values, then the window the pages are read through and
    // the record of rows used, which are given back once all is read.
    const quint32 pageCount = file_.pageCount();
    const size_t windowAt = roundUp(bytes, 64);
    const size_t usedAt = windowAt + PageWindow::bufferSize(file_);
    auto block = std::make_shared<BulkMemory>(usedAt + UsedRows::bytesFor(pageCount));
    PageWindow pages(file_, block->data() + windowAt);
    UsedRows used(reinterpret_cast<quint64*>(block->data() + usedAt), pageCount);

    placed.reserve(noted_.size());
    size_t filled = 0;
    for (const Noted& n : noted_) {
        if (n.text) {
            QByteArray value;
            walkLongValue(n.ref, std::numeric_limits<quint32>::max(), pages, layout_, used,
                          [&value](const char* data, quint32 size) { value.append(data, size); });
            placed.push_back(
                Placed{n.row, n.column,
                       Value::text(decodeJetText(jet4, value.constData(), int(value.size())))});
            continue;
        }
        char* const start = block->data() + filled;
        char* end = start;
        const quint32 room = quint32(std::min<size_t>(bytes - filled, longvalue::lengthMask));
        const quint32 size = walkLongValue(n.ref, room, pages, layout_, used,
                                           [&end](const char* data, quint32 part) {
                                               std::memcpy(end, data, part);
                                               end += part;
                                           });
        filled += size;
        placed.push_back(Placed{
            n.row, n.column, Value::bytes(QByteArray::fromRawData(start, qsizetype(size)), block)});
    }
    block->release(windowAt);
    return placed;
}

} // namespace jet::detail
