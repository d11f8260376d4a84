#include "index_page.h"

#include "byte_order.h"
#include "error.h"
#include "index_page_format.h"
#include "page_layout.h"

namespace jet::detail {

namespace {

using namespace indexformat;

[[noreturn]] void damaged() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：索引页不符合格式。");
}

void putBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
}

quint32 bigEndian(const QByteArray& in, int at, int bytes) {
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | quint8(in[at + i]);
    return value;
}

QByteArray entryBytes(const IndexEntry& entry, bool leaf) {
    QByteArray bytes = entry.key;
    putBigEndian(bytes, addressPage(entry.rowAddress), 3);
    bytes.append(char(addressRow(entry.rowAddress)));
    if (!leaf)
        putBigEndian(bytes, entry.childPage, childPointerSize);
    return bytes;
}

IndexEntry entryFrom(const QByteArray& bytes, bool leaf) {
    const int tail = rowPointerSize + (leaf ? 0 : childPointerSize);
    if (bytes.size() < tail + 1)
        damaged();
    IndexEntry entry;
    const int keyEnd = int(bytes.size()) - tail;
    entry.key = bytes.left(keyEnd);
    entry.rowAddress = rowAddress(bigEndian(bytes, keyEnd, 3), quint8(bytes[keyEnd + 3]));
    if (!leaf)
        entry.childPage = bigEndian(bytes, keyEnd + rowPointerSize, childPointerSize);
    return entry;
}

} // namespace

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

QByteArray encodeIndexPage(const IndexPage& page, int pageSize) {
    QByteArray bytes(pageSize, '\0');
    bytes[0] = char(page.leaf ? leafPageType : intermediatePageType);
    bytes[1] = char(PageLayout::pageMarker);
    putLe32(bytes, tableDefinitionAt, page.tableDefinition);
    putLe32(bytes, previousPageAt, page.previousPage);
    putLe32(bytes, nextPageAt, page.nextPage);
    putLe32(bytes, childTailAt, page.childTail);
    int used = 0;
    for (const IndexEntry& entry : page.entries) {
        const QByteArray e = entryBytes(entry, page.leaf);
        if (used + e.size() > indexPageRoom(pageSize))
            throw Error(Error::Kind::Format, "索引项放不进一个索引页。");
        bytes.replace(firstEntryAt + used, e.size(), e);
        used += int(e.size());
        const int maskByte = entryMaskAt + used / 8;
        bytes[maskByte] = char(quint8(bytes[maskByte]) | (1u << (used % 8)));
    }
    putLe16(bytes, freeSpaceAt, quint32(indexPageRoom(pageSize) - used));
    return bytes;
}

IndexPage decodeIndexPage(const QByteArray& bytes) {
    if (bytes.size() <= firstEntryAt)
        damaged();
    const int type = quint8(bytes[0]);
    if (type != leafPageType && type != intermediatePageType)
        damaged();
    IndexPage page;
    page.leaf = type == leafPageType;
    page.tableDefinition = le32(bytes, tableDefinitionAt);
    page.previousPage = le32(bytes, previousPageAt);
    page.nextPage = le32(bytes, nextPageAt);
    page.childTail = le32(bytes, childTailAt);
    const int prefixLength = int(le16(bytes, prefixLengthAt));
    const int room = int(bytes.size()) - firstEntryAt;

    QByteArray prefix;
    int start = 0;
    for (int bit = 1; bit <= room && bit / 8 < entryMaskSize; ++bit) {
        if (!(quint8(bytes[entryMaskAt + bit / 8]) & (1u << (bit % 8))))
            continue;
        QByteArray stored = bytes.mid(firstEntryAt + start, bit - start);
        if (page.entries.empty()) {
            if (prefixLength > stored.size())
                damaged();
            prefix = stored.left(prefixLength);
        } else {
            stored.prepend(prefix);
        }
        page.entries.push_back(entryFrom(stored, page.leaf));
        start = bit;
    }
    return page;
}

} // namespace jet::detail
