/*
 * Reads and changes an index B-tree through copies of its pages. A full read walks down from the
 * root, collects the leaf entries and checks the structure on the way. An insertion or removal
 * first records the path from root to leaf, edits the copies on it, carries a changed last entry
 * upwards, and then puts the modified pages into the batch. Reads made during a change go through
 * the same batch, so they see what earlier changes left there.
 */
#include "index_update.h"

#include "index_key.h"

#include "data_page.h"
#include "error.h"
#include "page_batch.h"
#include "page_file.h"
#include "page_layout.h"
#include "usage_map_update.h"

#include <algorithm>
#include <set>

namespace jet::detail {

namespace {

// Depth counts from 0 at the root, so both ways down accept at most 17 levels.
constexpr int maxDepth = 16;

[[noreturn]] void damaged() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：索引页不符合格式。");
}

// The message says the file is unchanged, yet pages may already be in the batch when this is
// thrown. A caller that catches it must not commit that batch.
[[noreturn]] void refuse(const std::string& what) {
    throw Error(Error::Kind::Refused, "无法在原位写入：" + what + "，数据库文件未作任何改动。");
}

std::string named(const StoredIndex& index) {
    return "索引“" + index.name.toStdString() + "”";
}

// Page 0 means "none" in the links, so it is never a page to read. The owner check stops a pointer
// that leads into another table's index.
IndexPage readIndexPage(const IndexPages& pages, const PageLayout& layout, const StoredTable& table,
                        quint32 number) {
    if (number == 0 || number >= pages.count())
        damaged();
    IndexPage page = decodeIndexPage(pages.page(number), layout.jet4);
    if (page.tableDefinition != table.firstPage)
        damaged();
    return page;
}

// childPage is left out, so that an intermediate entry can be compared with the leaf entry it
// repeats.
bool sameEntry(const IndexEntry& a, const IndexEntry& b) {
    return a.key == b.key && a.rowAddress == b.rowAddress;
}

// Use one object per walk: the set of visited pages builds up over the whole recursion.
class TreeReader {
public:
    TreeReader(const IndexPages& pages, const PageLayout& layout, const StoredTable& table)
        : pages_(pages), layout_(layout), table_(table) {}

    // Appends the leaf entries below `number`; returns the leaf depth.
    int visit(quint32 number, int depth, std::vector<IndexEntry>& out) {
        // A page met twice means a loop or a child shared by two parents.
        if (depth > maxDepth || !seen_.insert(number).second)
            damaged();
        const IndexPage page = readIndexPage(pages_, layout_, table_, number);
        if (page.leaf) {
            out.insert(out.end(), page.entries.begin(), page.entries.end());
            return depth;
        }
        std::vector<quint32> children;
        // Entries first, tail last: this keeps the children in key order and lets children[i]
        // match page.entries[i] below.
        for (const IndexEntry& e : page.entries)
            children.push_back(e.childPage);
        if (page.childTail != 0)
            children.push_back(page.childTail);
        if (children.empty())
            damaged();
        int leafDepth = -1;
        for (size_t i = 0; i < children.size(); ++i) {
            const size_t before = out.size();
            const int d = visit(children[i], depth + 1, out);
            // A child must add at least one entry, so only a root leaf may be empty. That also
            // means out.back() exists for the next check.
            if ((leafDepth >= 0 && d != leafDepth) || out.size() == before)
                damaged();
            leafDepth = d;
            // With entries ending at 5 and 9 and a tail, the first child must end at 5 and the
            // second at 9; the tail has no entry to compare with.
            if (i < page.entries.size() && !sameEntry(page.entries[i], out.back()))
                damaged();
        }
        return leafDepth;
    }

private:
    const IndexPages& pages_;
    const PageLayout& layout_;
    const StoredTable& table_;
    std::set<quint32> seen_;
};

// One page on the way from the root to a leaf.
struct PathStep {
    quint32 number = 0;
    // A copy of the page; edits reach the batch only through putPages.
    IndexPage page;
    int chosen = -1; // the entry followed down, or -1 for the child tail
    // putPages skips a step without this mark, so each edit of the page must set it.
    bool modified = false;
};

// Down from the root to the leaf where `entry` belongs: at each level the
// first child whose last entry is not below it, else the tail, else (an
// entry after every other) the last child.
std::vector<PathStep> pathTo(const IndexPages& pages, const PageLayout& layout,
                             const StoredTable& table, const StoredIndex& index,
                             const IndexEntry& entry) {
    std::vector<PathStep> path;
    std::set<quint32> seen;
    quint32 number = index.rootPage;
    for (;;) {
        if (int(path.size()) > maxDepth || !seen.insert(number).second)
            damaged();
        PathStep step;
        step.number = number;
        step.page = readIndexPage(pages, layout, table, number);
        if (step.page.leaf) {
            path.push_back(step);
            return path;
        }
        const auto& entries = step.page.entries;
        // With child entries 10 and 20 and a tail, 15 and 20 both lead to the second child, and 25
        // leads to the tail.
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [&](const IndexEntry& e) { return !(e < entry); });
        if (at != entries.end()) {
            step.chosen = int(at - entries.begin());
            number = at->childPage;
        } else if (step.page.childTail != 0) {
            number = step.page.childTail;
        } else if (!entries.empty()) {
            // Here the entry lies beyond the last one listed; after an insertion,
            // repeatLastEntryAbove raises that listed entry to match.
            step.chosen = int(entries.size()) - 1;
            number = entries.back().childPage;
        } else {
            damaged();
        }
        path.push_back(step);
    }
}

// Each intermediate entry repeats the last entry below it: after the leaf at
// the end of the path changed, the entries on the way up that stand for it.
void repeatLastEntryAbove(std::vector<PathStep>& path) {
    const std::vector<IndexEntry>& leafEntries = path.back().page.entries;
    // The callers leave a leaf empty only when it is the root, with nothing above it.
    if (leafEntries.empty())
        return;
    const IndexEntry& last = leafEntries.back();
    // Starts at the leaf's parent; a path of one page does nothing.
    for (size_t i = path.size() - 1; i-- > 0;) {
        PathStep& step = path[i];
        // The tail is its page's last child, so an entry higher up can still stand for this leaf.
        // If a tail leaf's last entry goes from 9 to 8, this page stays as it is but the entry
        // naming it one level up becomes 8.
        if (step.chosen < 0)
            continue; // reached through the tail, which has no entry here
        IndexEntry& above = step.page.entries[size_t(step.chosen)];
        if (!sameEntry(above, last)) {
            above.key = last.key;
            above.rowAddress = last.rowAddress;
            step.modified = true;
        }
        if (size_t(step.chosen) + 1 != step.page.entries.size() || step.page.childTail != 0)
            return; // not this page's last child: nothing further up stands for it
    }
}

// The child must have at least one entry.
IndexEntry entryNaming(const IndexPage& child, quint32 childPage) {
    IndexEntry entry = child.entries.back();
    entry.childPage = childPage;
    return entry;
}

// Pages an insertion adds: taken from the file's free pages or after its
// end, and listed in the index's usage map.
class NewPages {
public:
    NewPages(PageBatch& batch, const PageLayout& layout, const StoredIndex& index,
             std::vector<quint32>& inUse)
        : batch_(batch), layout_(layout), index_(index), inUse_(inUse) {}

    // Stores an empty leaf under the new number as a placeholder; the caller must put the real
    // contents there later. The number joins inUse before returning, so a second page taken in the
    // same insertion is chosen with the first one listed.
    quint32 take(quint32 tableDefinition) {
        IndexPage empty;
        empty.tableDefinition = tableDefinition;
        const quint32 number =
            takeNewPage(batch_, layout_, encodeIndexPage(empty, layout_.pageSize), inUse_);
        addToUsageMap(batch_, layout_, index_.usageMap, number, inUse_);
        inUse_.push_back(number);
        return number;
    }

private:
    PageBatch& batch_;
    const PageLayout& layout_;
    const StoredIndex& index_;
    std::vector<quint32>& inUse_;
};

// Tests by really encoding, so entries that are too large when written whole may still fit once
// their shared prefix is dropped.
bool fits(const IndexPage& page, int pageSize) {
    return encodeIndexPageIfFits(page, pageSize).has_value();
}

void putPages(PageBatch& batch, const PageLayout& layout, const StoredIndex& index,
              const std::vector<PathStep>& path) {
    for (const PathStep& step : path) {
        if (!step.modified)
            continue;
        // An intermediate page can overflow without gaining an entry, when repeatLastEntryAbove
        // has given it a longer key.
        const std::optional<QByteArray> bytes = encodeIndexPageIfFits(step.page, layout.pageSize);
        if (!bytes)
            refuse(named(index) + "的索引页已满");
        batch.put(step.number, *bytes);
    }
}

} // namespace

// Each constructor sets just one of the two pointers, and that one decides where pages come from.
quint32 IndexPages::count() const {
    return batch_ ? batch_->pageCount() : file_->pageCount();
}

QByteArray IndexPages::page(quint32 number) const {
    return batch_ ? batch_->page(number) : file_->readPage(number);
}

std::vector<IndexEntry> readIndexEntries(const IndexPages& pages, const PageLayout& layout,
                                         const StoredTable& table, const StoredIndex& index) {
    std::vector<IndexEntry> entries;
    TreeReader(pages, layout, table).visit(index.rootPage, 0, entries);
    // Also checks the order across leaf borders. The comparison is strict: a key may repeat for
    // different rows, but the same key and row may not occur twice.
    for (size_t i = 1; i < entries.size(); ++i)
        if (!(entries[i - 1] < entries[i]))
            damaged();
    return entries;
}

QByteArray rowKey(const StoredTable& table, const StoredIndex& index, const RowValues& values) {
    QByteArray key;
    // Parts are joined in the index's column order, which decides how keys compare.
    for (const StoredIndex::KeyColumn& k : index.columns) {
        const StoredColumn* column = nullptr;
        for (const StoredColumn& c : table.columns)
            if (c.number == k.number)
                column = &c;
        const auto found = values.find(k.number);
        const Value value = found == values.end() ? Value() : found->second;
        const std::optional<QByteArray> part =
            column ? columnKey(column->type(), value, k.ascending) : std::nullopt;
        // Covers a column number the table does not have as well as a value columnKey cannot
        // encode.
        if (!part)
            refuse(named(index) + "中有这里不能编入索引的值");
        key += *part;
    }
    return key;
}

// One Null is enough, and a column absent from the values counts as Null.
bool keyHasNull(const StoredIndex& index, const RowValues& values) {
    for (const StoredIndex::KeyColumn& k : index.columns) {
        const auto found = values.find(k.number);
        if (found == values.end() || found->second.isNull())
            return true;
    }
    return false;
}

void insertIndexEntry(PageBatch& batch, const PageLayout& layout, const StoredTable& table,
                      const StoredIndex& index, const IndexEntry& entry,
                      std::vector<quint32>& inUse) {
    std::vector<PathStep> path = pathTo(IndexPages(batch), layout, table, index, entry);
    std::vector<IndexEntry>& leafEntries = path.back().page.entries;
    const auto at = std::lower_bound(leafEntries.begin(), leafEntries.end(), entry);
    if (at != leafEntries.end() && !(entry < *at))
        damaged(); // the row is there already
    leafEntries.insert(at, entry);
    path.back().modified = true;
    // Done before any split: the parent's entry for this leaf must already show the new last
    // entry. The split keeps the upper half on the old page, so that entry stays right afterwards.
    repeatLastEntryAbove(path);

    NewPages newPages(batch, layout, index, inUse);
    PathStep& leaf = path.back();
    if (!fits(leaf.page, layout.pageSize)) {
        if (path.size() == 1) {
            // The root stays the root: its entries move to a new leaf below it.
            PathStep child;
            child.number = newPages.take(table.firstPage);
            child.page = leaf.page;
            // The only leaf of the tree has no neighbours.
            child.page.previousPage = child.page.nextPage = 0;
            child.modified = true;
            PathStep& root = path.front();
            root.page.leaf = false;
            root.page.childTail = 0;
            // Overwrites the old leaf entries, so the child must have its copy first. The root is
            // already marked as modified from when it was the leaf.
            root.page.entries = {entryNaming(child.page, child.number)};
            root.chosen = 0;
            path.push_back(child);
        }
        // These references are taken after the child was added, because growing the path can move
        // its elements.
        PathStep& full = path.back();
        PathStep& parent = path[path.size() - 2];

        // The first half moves to a new page before the full one.
        PathStep head;
        head.number = newPages.take(table.firstPage);
        head.modified = true;
        head.page.leaf = true;
        head.page.tableDefinition = table.firstPage;
        // Counts the new entry too: of 5 entries, 3 move and 2 stay. A single oversized entry
        // moves to the new page and is refused by the size check below.
        const size_t half = (full.page.entries.size() + 1) / 2;
        head.page.entries.assign(full.page.entries.begin(),
                                 full.page.entries.begin() + std::ptrdiff_t(half));
        full.page.entries.erase(full.page.entries.begin(),
                                full.page.entries.begin() + std::ptrdiff_t(half));
        head.page.previousPage = full.page.previousPage;
        head.page.nextPage = full.number;
        full.page.previousPage = head.number;
        // Moving the first half out means just the leaf before needs relinking; the leaf after
        // still points back to the same page. The neighbour is not on the path, so it is put into
        // the batch directly.
        if (head.page.previousPage != 0) {
            IndexPage before =
                readIndexPage(IndexPages(batch), layout, table, head.page.previousPage);
            if (!before.leaf || before.nextPage != full.number)
                damaged();
            before.nextPage = head.number;
            batch.put(head.page.previousPage, encodeIndexPage(before, layout.pageSize));
        }
        if (!fits(head.page, layout.pageSize) || !fits(full.page, layout.pageSize))
            refuse(named(index) + "的索引项太长，分页后仍放不下");

        auto& siblings = parent.page.entries;
        // The new page's last entry sorts below that of the full page, so it goes right before the
        // full page's entry, or at the end when the full page is the tail.
        const auto place = parent.chosen >= 0 ? siblings.begin() + parent.chosen : siblings.end();
        siblings.insert(place, entryNaming(head.page, head.number));
        // A parent that listed only the full page now has two entries; the full page becomes the
        // tail and the new page's entry stays.
        if (parent.page.childTail == 0) {
            // With more than one child, the last one is the child tail.
            parent.page.childTail = siblings.back().childPage;
            siblings.pop_back();
        }
        parent.modified = true;
        if (!fits(parent.page, layout.pageSize))
            refuse(named(index) + "的中间索引页已满，不能再分页");
        // Added just so that putPages writes it; from here on the path is no longer a line from
        // root to leaf.
        path.push_back(head);
    }
    putPages(batch, layout, index, path);
}

void removeIndexEntry(PageBatch& batch, const PageLayout& layout, const StoredTable& table,
                      const StoredIndex& index, const IndexEntry& entry) {
    std::vector<PathStep> path = pathTo(IndexPages(batch), layout, table, index, entry);
    std::vector<IndexEntry>& leafEntries = path.back().page.entries;
    const auto at = std::lower_bound(leafEntries.begin(), leafEntries.end(), entry);
    if (at == leafEntries.end() || !sameEntry(*at, entry))
        damaged(); // the row's entry is not where its key belongs
    // Checked before erasing. A root leaf may become empty, but readIndexEntries rejects an empty
    // leaf below a root.
    if (leafEntries.size() == 1 && path.size() > 1)
        refuse(named(index) + "的一个索引页会变空");
    leafEntries.erase(at);
    path.back().modified = true;
    // If a leaf with 3, 5, 9 loses 9, the entry above that stands for it becomes 5.
    repeatLastEntryAbove(path);
    putPages(batch, layout, index, path);
}

} // namespace jet::detail
