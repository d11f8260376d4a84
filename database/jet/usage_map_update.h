#pragma once

// Changing usage maps in place, and taking a new page for a table: the pages
// change in a PageBatch, so that they are written together with the rest of
// the write (see usage_map_format.h for the maps themselves).

#include "page_layout.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace jet::detail {

class PageBatch;

// The pages of the file that the global usage map marks free, lowest first.
// Pages 0 to 2 (header, global map, catalog) are never among them.
std::vector<quint32> freePagesInGlobalMap(const PageBatch& batch, const PageLayout& layout);

// Turns the page's bit off in the global usage map. Where an inline global
// map does not reach that far, its range moves up as Jackcess moves it: the pages
// it leaves behind are all in use, and those it newly covers are free. A
// reference global map gets a bitmap page (all pages free) where it has none.
void markUsedInGlobalMap(PageBatch& batch, const PageLayout& layout, quint32 page);

// Adds the page to the usage map at `reference` (page << 8 | row). An inline
// map that cannot reach the page moves its first page or, where its range is
// too short for all of its pages, becomes a reference map; a reference map
// gets a new bitmap page for a range it has none for. Throws
// jet::Error(Refused) when the map cannot name the page at all, and
// jet::Error(Format) for a damaged map. A new bitmap page is taken as
// takeNewPage takes it.
void addToUsageMap(PageBatch& batch, const PageLayout& layout, quint32 reference, quint32 page,
                   const std::vector<quint32>& inUse = {});

// Puts `contents` on a page the global usage map marks free or, when there
// is none, on a new page after the end of the file; marks it used and
// returns its number. `inUse` names pages known to be in use (those of the
// table written): a global map that marks one of them free is not trusted,
// and the page goes after the end of the file. Throws jet::Error(Refused)
// when the file is at its largest size.
quint32 takeNewPage(PageBatch& batch, const PageLayout& layout, const QByteArray& contents,
                    const std::vector<quint32>& inUse = {});

} // namespace jet::detail
