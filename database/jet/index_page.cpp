/*
 * Converts index pages between their bytes and an IndexPage. Encoding writes the entries in the
 * order given, marks the end of each in a bitmap and drops the shared prefix only when the page
 * would overflow otherwise. Decoding walks that bitmap, puts the prefix back and splits each entry
 * into key, row address and child page. The entries must already be sorted as
 * IndexEntry::operator< orders them, because the prefix is worked out from the first and last
 * alone.
 */
#include "index_page.h"

#include "byte_order.h"
#include "error.h"
#include "index_page_format.h"
#include "page_layout.h"

#include <algorithm>

namespace jet::detail {

namespace {

using namespace indexformat;

[[noreturn]] void damaged() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：索引页不符合格式。");
}

// The row address follows the key big-endian, so page 0x1234, row 5 adds 00 12 34 05. Comparing
// bytes then orders equal keys by address.
QByteArray entryBytes(const IndexEntry& entry, bool leaf) {
    QByteArray bytes = entry.key;
    appendBe(bytes, addressPage(entry.rowAddress), 3);
    bytes.append(char(addressRow(entry.rowAddress)));
    if (!leaf)
        appendBe(bytes, entry.childPage, childPointerSize);
    return bytes;
}

IndexEntry entryFrom(const QByteArray& bytes, bool leaf) {
    const int tail = rowPointerSize + (leaf ? 0 : childPointerSize);
    // An entry must have at least one key byte, since even a Null key has its flag byte.
    if (bytes.size() < tail + 1)
        damaged();
    IndexEntry entry;
    const int keyEnd = int(bytes.size()) - tail;
    entry.key = bytes.left(keyEnd);
    entry.rowAddress = rowAddress(be(bytes, keyEnd, 3), quint8(bytes[keyEnd + 3]));
    if (!leaf)
        entry.childPage = be(bytes, keyEnd + rowPointerSize, childPointerSize);
    return entry;
}

} // namespace

// Rows with equal keys are ordered by address, page before row, so duplicates of a key still have
// a fixed order.
bool IndexEntry::operator<(const IndexEntry& other) const {
    if (key != other.key)
        return key < other.key;
    return rowAddress < other.rowAddress;
}

int indexEntrySize(const IndexEntry& entry, bool leaf) {
    return int(entry.key.size()) + rowPointerSize + (leaf ? 0 : childPointerSize);
}

int indexPageRoom(int pageSize) {
    return pageSize - firstEntryAt;
}

namespace {

// The bytes every entry of the page starts with, short of the row number
// (two entries always differ before it ends).
int sharedPrefixLength(const IndexPage& page) {
    if (page.entries.size() < 2)
        return 0;
    const QByteArray first = entryBytes(page.entries.front(), page.leaf);
    const QByteArray last = entryBytes(page.entries.back(), page.leaf);
    // The limit leaves the row number, and the child pointer on an intermediate page, out of the
    // prefix. A leaf entry with a 5-byte key has 9 bytes, so at most 8 can be shared.
    const int limit =
        int(std::min(first.size(), last.size())) - 1 - (page.leaf ? 0 : childPointerSize);
    int n = 0;
    // In sorted entries, whatever the first and last have in common at the start is also shared by
    // those between them.
    while (n < limit && first[n] == last[n])
        ++n;
    return n;
}

} // namespace

std::optional<QByteArray> encodeIndexPageIfFits(const IndexPage& page, int pageSize) {
    int whole = 0;
    for (const IndexEntry& entry : page.entries)
        whole += indexEntrySize(entry, page.leaf);
    // With entries that fit whole, the prefix length is written as 0, and decoding then adds
    // nothing back.
    const int prefix = whole > indexPageRoom(pageSize) ? sharedPrefixLength(page) : 0;

    QByteArray bytes(pageSize, '\0');
    bytes[0] = char(page.leaf ? leafPageType : intermediatePageType);
    bytes[1] = char(PageLayout::pageMarker);
    putLe32(bytes, tableDefinitionAt, page.tableDefinition);
    putLe32(bytes, previousPageAt, page.previousPage);
    putLe32(bytes, nextPageAt, page.nextPage);
    putLe32(bytes, childTailAt, page.leaf ? 0 : page.childTail);
    putLe16(bytes, prefixLengthAt, quint32(prefix));
    int used = 0;
    for (size_t i = 0; i < page.entries.size(); ++i) {
        // The first entry stays whole because decoding takes the prefix from it.
        const QByteArray e = entryBytes(page.entries[i], page.leaf).mid(i == 0 ? 0 : prefix);
        if (used + e.size() > indexPageRoom(pageSize))
            return std::nullopt;
        bytes.replace(firstEntryAt + used, e.size(), e);
        used += int(e.size());
        // The bit number is the offset just past the entry, counted from the first entry. Two
        // 9-byte entries set bits 9 and 18: bit 1 of mask byte 1 and bit 2 of mask byte 2. On a
        // 4096-byte page the room is 3616 bytes, so the highest bit falls in mask byte 452, the
        // last of the 453.
        const int maskByte = entryMaskAt + used / 8;
        bytes[maskByte] = char(quint8(bytes[maskByte]) | (1u << (used % 8)));
    }
    putLe16(bytes, freeSpaceAt, quint32(indexPageRoom(pageSize) - used));
    return bytes;
}

QByteArray encodeIndexPage(const IndexPage& page, int pageSize) {
    const std::optional<QByteArray> bytes = encodeIndexPageIfFits(page, pageSize);
    if (!bytes)
        throw Error(Error::Kind::Format, "索引项放不进一个索引页。");
    return *bytes;
}

IndexPage decodeIndexPage(const QByteArray& bytes, bool jet4) {
    const IndexPageOffsets& at = indexPageOffsets(jet4);
    // Past this check all header fields and the whole bitmap lie within the page, so the reads
    // below need no checks of their own.
    if (bytes.size() <= at.firstEntry)
        damaged();
    const int type = quint8(bytes[0]);
    if (type != leafPageType && type != intermediatePageType)
        damaged();
    IndexPage page;
    page.leaf = type == leafPageType;
    page.tableDefinition = le32(bytes, tableDefinitionAt);
    page.previousPage = le32(bytes, at.previousPage);
    page.nextPage = le32(bytes, at.nextPage);
    page.childTail = le32(bytes, at.childTail);
    const int prefixLength = int(at.prefixLengthSize == 2 ? le16(bytes, at.prefixLength)
                                                          : quint8(bytes[at.prefixLength]));
    const int room = int(bytes.size()) - at.firstEntry;

    QByteArray prefix;
    int start = 0;
    // Bit 0 would mark an empty entry, so the scan starts at 1. With bits 9 and 18 set, the
    // entries are bytes 0 to 8 and 9 to 17. Bytes after the last set bit are free space and are
    // ignored.
    for (int bit = 1; bit <= room && bit / 8 < at.entryMaskSize; ++bit) {
        if (!(quint8(bytes[at.entryMask + bit / 8]) & (1u << (bit % 8))))
            continue;
        QByteArray stored = bytes.mid(at.firstEntry + start, bit - start);
        if (page.entries.empty()) {
            // The prefix cannot be longer than the first entry, which is the only place it is
            // stored.
            if (prefixLength > stored.size())
                damaged();
            prefix = stored.left(prefixLength);
        } else {
            stored.prepend(prefix);
        }
        page.entries.push_back(entryFrom(stored, page.leaf));
        start = bit;
    }
    // Only intermediate pages have children, and encoding writes 0 here for a leaf.
    if (page.leaf && page.childTail != 0)
        damaged();
    return page;
}

} // namespace jet::detail
