/*
 * Builds the byte image of one Jet 4 table definition page from a table's layout and the places
 * (page numbers, usage map addresses, counts) collected while its rows were written. Small helpers
 * each make one entry, and the function at the end appends them section by section, so the order
 * of the appends is the on-disk format. The used length and the free space are filled in once the
 * size is known, then the page is padded to its full size. Nothing here touches the page store.
 */
#include "writer_definition.h"

#include "error.h"
#include "index_page_format.h"
#include "text_codec.h"

#include <algorithm>

namespace jet::writer {

using namespace detail;

namespace {

constexpr const PageLayout& l = jet4Layout;

// The prefix counts encoded bytes, not characters, so the name has to be encoded before its length
// is known.
QByteArray lengthAndName(const QString& name) {
    QByteArray encoded;
    encodeJet4Text(name, encoded);
    QByteArray out(l.columnNameLengthSize(), '\0');
    putLe16(out, 0, quint32(encoded.size()));
    return out.append(encoded);
}

// Access lists the columns and indexes of its own system tables by name.
template <typename T> std::vector<const T*> listed(const std::vector<T>& items, bool byName) {
    // The result points into `items`, so that vector must not change while the list is in use. The
    // pointers also let a caller recover an item's original position.
    std::vector<const T*> out;
    for (const T& item : items)
        out.push_back(&item);
    if (byName)
        std::stable_sort(out.begin(), out.end(), [](const T* a, const T* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
    return out;
}

// Blocks may be listed by name, so a block's position says nothing about its column: the number
// stored in it ties it to the row data and to the long-value maps.
QByteArray columnBlock(const ColumnLayout& column, bool system) {
    QByteArray block(l.columnEntrySize(), '\0');
    block[PageLayout::columnTypeAt] = char(int(column.type));
    putLe32(block, PageLayout::columnTableNumberAt, PageLayout::tableNumberMagic);
    putLe16(block, l.columnNumberAt(), quint32(column.number));
    putLe16(block, l.columnVarIndexAt(), quint32(column.varIndex));
    putLe16(block, PageLayout::columnIndexAt, system ? 0 : quint32(column.number));
    putLe16(block, PageLayout::columnSortOrderAt, PageLayout::generalSortOrder);
    block[l.columnFlagsAt()] =
        char(PageLayout::columnUpdatableFlag | (column.fixed ? PageLayout::columnFixedFlag : 0) |
             column.extraFlags);
    putLe16(block, l.columnFixedOffsetAt(), quint32(column.fixed ? column.fixedOffset : 0));
    putLe16(block, l.columnLengthAt(), quint32(column.length));
    return block;
}

// Despite the parameter's name, the caller passes the index's count of distinct keys, not the
// table's rows.
QByteArray realIndexEntry(int rowCount) {
    QByteArray entry(l.realIndexEntrySize(), '\0');
    putLe32(entry, indexformat::realIndexRowCountAt, quint32(rowCount));
    return entry;
}

QByteArray realIndexBlock(const IndexSpec& index, const WrittenIndexPlace& place) {
    using namespace indexformat;
    QByteArray block(l.realIndexBlockSize(), '\0');
    putLe32(block, 0, realIndexMagic);
    // Every slot is written, used or not: column number 0 is valid, so a slot left at zero would
    // name the first column.
    for (int slot = 0; slot < PageLayout::realIndexColumnSlots; ++slot) {
        const int at = l.realIndexColumnsAt() + realIndexSlotSize * slot;
        const bool used = slot < int(index.columns.size());
        putLe16(block, at, used ? quint32(index.columns[size_t(slot)]) : unusedSlot);
        block[at + 2] = char(!used ? 0 : index.descending ? descendingOrder : ascendingOrder);
    }
    putLe32(block, realIndexUsageMapAt, place.usageMap);
    putLe32(block, realIndexRootPageAt, place.rootPage);
    block[realIndexFlagsAt] = char(index.flags | alwaysSetFlag);
    return block;
}

// `number` is the index's position in the table's index list. It goes in as both the logical and
// the real index number, since each logical index has exactly one real index here.
QByteArray logicalIndexEntry(const IndexSpec& index, int number) {
    using namespace indexformat;
    QByteArray entry(logicalIndexEntrySize, '\0');
    putLe32(entry, 0, PageLayout::tableNumberMagic);
    putLe32(entry, logicalIndexNumberAt, quint32(number));
    putLe32(entry, logicalIndexRealIndexAt, quint32(number));
    putLe32(entry, logicalIndexRelatedIndexAt, 0xffffffffu);
    entry[logicalIndexNoRelationAt] = noRelationMarker;
    entry[logicalIndexNoRelationAt + 1] = noRelationMarker;
    entry[logicalIndexTypeAt] = index.primaryKey ? primaryKeyType : char(0);
    return entry;
}

} // namespace

QByteArray tableDefinitionPage(const TableLayout& table, const DefinitionPlaces& places) {
    const int columnCount = int(table.columns.size());
    const int indexCount = int(table.indexes.size());
    // The array starts as long as the header, so the first appended entry lands exactly where the
    // real index entries belong.
    QByteArray def(l.tdefRealIndexEntries(), '\0');
    def[0] = char(PageLayout::tableDefinitionPageType);
    def[1] = char(PageLayout::pageMarker);
    putLe32(def, PageLayout::tdefTableNumber, PageLayout::tableNumberMagic);
    putLe32(def, l.tdefRowCount(), quint32(places.rowCount));
    putLe32(def, l.tdefNextAutoNumber(), places.lastAutoNumber);
    def[PageLayout::tdefAutoNumberEnabled] = 0x01;
    def[l.tdefTableType()] =
        char(table.system ? PageLayout::systemTableType : PageLayout::userTableType);
    putLe16(def, l.tdefMaxColumns(), quint32(columnCount));
    putLe16(def, l.tdefVarColumns(), quint32(table.variableColumnCount));
    putLe16(def, l.tdefColumnCount(), quint32(columnCount));
    putLe32(def, l.tdefIndexCount(), quint32(indexCount));
    putLe32(def, l.tdefRealIndexCount(), quint32(indexCount));
    putLe32(def, l.tdefUsageMap(), places.ownedMap);
    putLe32(def, l.tdefFreeSpaceMap(), places.freeMap);

    // These entries, like the real index blocks below, keep the order of `table.indexes`; the
    // logical entries refer to them by that position.
    for (int i = 0; i < indexCount; ++i)
        def.append(realIndexEntry(places.indexes[size_t(i)].distinctKeys));
    // One list drives the blocks, the names and the long-value maps. Names carry no column number,
    // so the nth name must belong to the nth block.
    const std::vector<const ColumnLayout*> columns = listed(table.columns, table.system);
    for (const ColumnLayout* column : columns)
        def.append(columnBlock(*column, table.system));
    for (const ColumnLayout* column : columns)
        def.append(lengthAndName(column->name));
    for (int i = 0; i < indexCount; ++i)
        def.append(realIndexBlock(table.indexes[size_t(i)], places.indexes[size_t(i)]));
    // Logical indexes are sorted by name in user tables too, so the real number comes from pointer
    // subtraction. With PrimaryKey at 0 and Code at 1, Code is listed first but still carries
    // number 1.
    const std::vector<const IndexSpec*> indexes = listed(table.indexes, true);
    for (const IndexSpec* index : indexes)
        def.append(logicalIndexEntry(*index, int(index - table.indexes.data())));
    for (const IndexSpec* index : indexes)
        def.append(lengthAndName(index->name));
    // The long-value maps follow the column blocks' order.
    for (const ColumnLayout* column : columns) {
        const auto maps = places.longValueMaps.find(column->number);
        if (maps == places.longValueMaps.end())
            continue;
        QByteArray entry(PageLayout::longValueMapEntrySize, '\0');
        putLe16(entry, 0, quint32(column->number));
        putLe32(entry, 2, maps->second.first);
        putLe32(entry, 6, maps->second.second);
        def.append(entry);
    }
    // The number of map entries is not stored in the page, so this marker is what ends the list;
    // it is written even when there are no entries.
    QByteArray end(2, '\0');
    putLe16(end, 0, PageLayout::longValueMapsEnd);
    def.append(end);

    // This has to come before the subtractions below, which would go negative for an oversized
    // definition.
    if (def.size() > l.pageSize)
        throw Error(Error::Kind::Format,
                    QStringLiteral("表“%1”的列太多或列名太长，表定义放不进一页。")
                        .arg(table.name)
                        .toStdString());
    // The length is taken before padding, so it covers the header through the end marker. With
    // 4096-byte pages, a 1000-byte definition leaves 4096 - 1000 - 8 = 3088 as its free space.
    putLe32(def, PageLayout::tdefLength, quint32(def.size()));
    // Access counts a definition page's free space 8 bytes short.
    putLe16(def, PageLayout::freeSpaceOffset, quint32(l.pageSize - def.size() - 8));
    def.append(QByteArray(l.pageSize - def.size(), '\0'));
    return def;
}

} // namespace jet::writer
