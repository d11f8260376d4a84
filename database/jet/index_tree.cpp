/*
 * Sorts the given entries, then builds the tree bottom up, one level for each turn of the loop. A
 * level is cut into pages, the pages are linked and stored, and the last entry of each comes back
 * with its page number as input for the level above. The loop ends at the first level that fits on
 * one page, which becomes the root.
 */
#include "index_tree.h"

#include <algorithm>

namespace jet::writer {

using namespace detail;

namespace {

// Splits one level's entries into pages, each as full as it can be.
std::vector<std::vector<IndexEntry>> fillPages(const std::vector<IndexEntry>& entries, bool leaf) {
    const int room = indexPageRoom(jet4Layout.pageSize);
    std::vector<std::vector<IndexEntry>> pages(1);
    int used = 0;
    for (const IndexEntry& entry : entries) {
        const int size = indexEntrySize(entry, leaf);
        // With room 10 and entries of size 4, 4 and 4, the third would make 12, so it opens a
        // second page. An entry larger than the room still goes on an empty page, where encoding
        // throws if it does not fit.
        if (used + size > room && !pages.back().empty()) {
            pages.emplace_back();
            used = 0;
        }
        pages.back().push_back(entry);
        used += size;
    }
    return pages;
}

// Writes one level and returns the entries that name its pages, for the
// level above.
std::vector<IndexEntry> writeLevel(PageStore& store, quint32 tableDefinitionPage,
                                   const std::vector<IndexEntry>& entries, bool leaf,
                                   WrittenIndex& written) {
    const std::vector<std::vector<IndexEntry>> contents = fillPages(entries, leaf);
    std::vector<quint32> numbers;
    // Numbers are taken for the whole level first, because a page's next link names a page written
    // after it.
    for (size_t i = 0; i < contents.size(); ++i)
        numbers.push_back(store.allocate());

    std::vector<IndexEntry> parents;
    for (size_t i = 0; i < contents.size(); ++i) {
        IndexPage page;
        page.leaf = leaf;
        page.tableDefinition = tableDefinitionPage;
        page.previousPage = i == 0 ? 0 : numbers[i - 1];
        page.nextPage = i + 1 == contents.size() ? 0 : numbers[i + 1];
        page.entries = contents[i];
        if (!leaf && page.entries.size() > 1) {
            // The last child is the page's child tail, as Access keeps it.
            page.childTail = page.entries.back().childPage;
            page.entries.pop_back();
        }
        store.page(numbers[i]) = encodeIndexPage(page, jet4Layout.pageSize);
        written.pages.push_back(numbers[i]);
        if (!contents[i].empty()) {
            // Taken from contents, not page.entries, whose last entry may have gone to the child
            // tail.
            IndexEntry parent = contents[i].back();
            parent.childPage = numbers[i];
            parents.push_back(parent);
        }
    }
    return parents;
}

} // namespace

WrittenIndex writeIndexTree(PageStore& store, quint32 tableDefinitionPage,
                            std::vector<IndexEntry> entries) {
    std::sort(entries.begin(), entries.end());
    WrittenIndex written;
    // Sorting has put equal keys side by side: A, A, B counts 2.
    for (size_t i = 0; i < entries.size(); ++i)
        if (i == 0 || entries[i].key != entries[i - 1].key)
            ++written.distinctKeys;
    bool leaf = true;
    std::vector<IndexEntry> level = std::move(entries);
    for (;;) {
        const size_t before = written.pages.size();
        std::vector<IndexEntry> parents =
            writeLevel(store, tableDefinitionPage, level, leaf, written);
        if (written.pages.size() - before == 1) {
            written.rootPage = written.pages.back();
            break;
        }
        level = std::move(parents);
        leaf = false;
    }
    // Sorted only now, since the root was read from the end of the list.
    std::sort(written.pages.begin(), written.pages.end());
    return written;
}

} // namespace jet::writer
