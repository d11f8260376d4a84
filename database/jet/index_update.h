#pragma once

// Reading the whole B-tree of one physical index, and adding one entry to it
// in place.

#include "index_page.h"
#include "table_definition.h"

#include <map>
#include <optional>
#include <vector>

namespace jet::detail {

class PageBatch;
class PageFile;

// Every leaf entry in key order, read from the root down. Throws
// jet::Error(Format) unless the pages form a sound tree of this table: index
// pages it owns, no page twice, all leaves at one depth, entries in order,
// each intermediate entry repeating the last entry below it.
std::vector<IndexEntry> readIndexEntries(const PageFile& file, const PageLayout& layout,
                                         const StoredTable& table, const StoredIndex& index);

// The key of a row whose index columns are integer columns, from the values
// by column number (a column that is absent is Null). Throws
// jet::Error(Refused) for an index on other kinds of columns.
QByteArray integerRowKey(const StoredTable& table, const StoredIndex& index,
                         const std::map<int, std::optional<qint32>>& values);

// Puts into `batch` the pages that change when `entry` is added: the leaf it
// belongs on and, where it becomes the last entry below them, the
// intermediate entries above. Throws jet::Error(Refused) when a page it must go on has no room,
// and jet::Error(Format) for a damaged tree.
void insertIndexEntry(const PageFile& file, PageBatch& batch, const PageLayout& layout,
                      const StoredTable& table, const StoredIndex& index, const IndexEntry& entry);

} // namespace jet::detail
