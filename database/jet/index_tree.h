#pragma once

// Writes a complete index B-tree into a new database: leaf pages filled in
// key order and chained by previous / next, and above them as many levels of
// intermediate pages as needed, each entry naming a child page by the child's
// last entry; the last child of an intermediate page with more than one child
// is its child tail instead, as Access writes it.

#include "index_page.h"
#include "writer_pages.h"

#include <vector>

namespace jet::writer {

struct WrittenIndex {
    quint32 rootPage = 0;
    std::vector<quint32> pages; // every page of the tree, ascending
    int distinctKeys = 0;
};

// `entries` in any order; an index without entries is one empty leaf page.
WrittenIndex writeIndexTree(PageStore& store, quint32 tableDefinitionPage,
                            std::vector<detail::IndexEntry> entries);

} // namespace jet::writer
