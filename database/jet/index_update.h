#pragma once

// Reading the whole B-tree of one physical index, and changing its entries in
// place: an entry added where its key belongs (a full leaf split in two) and
// an entry removed, every page that changes going into one PageBatch.

#include "index_page.h"
#include "table_definition.h"
#include "value.h"

#include <map>
#include <vector>

namespace jet::detail {

class PageBatch;
class PageFile;

// The pages an index is read from: the file as it is, or the file with the
// changes of a batch not yet committed.
class IndexPages {
public:
    explicit IndexPages(const PageFile& file) : file_(&file) {}
    explicit IndexPages(const PageBatch& batch) : batch_(&batch) {}

    quint32 count() const;
    QByteArray page(quint32 number) const;

private:
    const PageFile* file_ = nullptr;
    const PageBatch* batch_ = nullptr;
};

// Every leaf entry in key order, read from the root down. Throws
// jet::Error(Format) unless the pages form a sound tree of this table: index
// pages it owns, no page twice, all leaves at one depth, entries in order,
// each intermediate entry repeating the last entry below it.
std::vector<IndexEntry> readIndexEntries(const IndexPages& pages, const PageLayout& layout,
                                         const StoredTable& table, const StoredIndex& index);

// A row's values by column number, as far as an index needs them; a column
// that is absent is Null.
using RowValues = std::map<int, Value>;

// The key of a row in the index. Throws jet::Error(Refused) for a value this
// engine cannot key (see index_key.h).
QByteArray rowKey(const StoredTable& table, const StoredIndex& index, const RowValues& values);

// True when one of the index's columns is Null in the row.
bool keyHasNull(const StoredIndex& index, const RowValues& values);

// Adds `entry` on the leaf where it belongs and brings the intermediate
// entries above in line. A leaf that has no room for it is split: the first
// half of its entries moves to a new page put before it in the chain of
// leaves, and its parent gets an entry for the new page; a root leaf first
// moves its entries to a new page below it, so the root stays where the
// table definition says. New pages are taken with takeNewPage (pages of the
// table listed in `inUse`, to which they are added) and join the index's
// usage map. Throws jet::Error(Refused) where an intermediate page would have
// to be split, and jet::Error(Format) for a damaged tree.
void insertIndexEntry(PageBatch& batch, const PageLayout& layout, const StoredTable& table,
                      const StoredIndex& index, const IndexEntry& entry,
                      std::vector<quint32>& inUse);

// Removes `entry` from its leaf and brings the intermediate entries above in
// line. Throws jet::Error(Refused) where that would leave a leaf other than
// the root without entries, and jet::Error(Format) when the entry is not in
// the tree.
void removeIndexEntry(PageBatch& batch, const PageLayout& layout, const StoredTable& table,
                      const StoredIndex& index, const IndexEntry& entry);

} // namespace jet::detail
