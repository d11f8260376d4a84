/*
 * Reads an index B-tree while checking its structure, builds row keys from integer columns, and
 * adds a single entry to an existing tree. Both the full read and the insert walk down from
 * `index.rootPage` and fetch pages through `readIndexPage`, so they share its checks. The insert
 * changes decoded copies of the pages on its path and hands the encoded results to `batch`;
 * nothing here writes to the file itself.
 */
#include "index_update.h"

#include "index_key.h"

#include "error.h"
#include "integer_columns.h"
#include "page_batch.h"
#include "page_file.h"
#include "row_update.h"

#include <algorithm>
#include <set>

namespace jet::detail {

namespace {

// Depth counts from 0 at the root, so 17 levels pass. This bounds both the recursion in `visit`
// and the descent in `insertIndexEntry`.
constexpr int maxDepth = 16;

[[noreturn]] void damaged() {
    throw Error(Error::Kind::Format, "数据库文件已损坏：索引页不符合格式。");
}

[[noreturn]] void refuse(const std::string& what) {
    throw Error(Error::Kind::Refused, "无法在原位写入：" + what + "，数据库文件未作任何改动。");
}

// Page numbers come from the file's own content, so they are checked before use: 0, a number past
// the end, or a page that names another table counts as damage.
IndexPage readIndexPage(const PageFile& file, const PageLayout& layout, const StoredTable& table,
                        quint32 number) {
    if (number == 0 || number >= file.pageCount())
        damaged();
    IndexPage page = decodeIndexPage(file.readPage(number), layout.jet4);
    if (page.tableDefinition != table.firstPage)
        damaged();
    return page;
}

// Collects leaf entries depth first. `seen_` lasts as long as the reader, so each walk needs a new
// one: a second `visit` of the same root would be reported as damage.
class TreeReader {
public:
    TreeReader(const PageFile& file, const PageLayout& layout, const StoredTable& table)
        : file_(file), layout_(layout), table_(table) {}

    // Appends the leaf entries below `number`; returns the leaf depth.
    int visit(quint32 number, int depth, std::vector<IndexEntry>& out) {
        if (depth > maxDepth || !seen_.insert(number).second)
            damaged();
        const IndexPage page = readIndexPage(file_, layout_, table_, number);
        if (page.leaf) {
            out.insert(out.end(), page.entries.begin(), page.entries.end());
            return depth;
        }
        std::vector<quint32> children;
        for (const IndexEntry& e : page.entries)
            children.push_back(e.childPage);
        // The tail is visited last because its entries follow those of the other children.
        if (page.childTail != 0)
            children.push_back(page.childTail);
        if (children.empty())
            damaged();
        int leafDepth = -1;
        for (size_t i = 0; i < children.size(); ++i) {
            const size_t before = out.size();
            const int d = visit(children[i], depth + 1, out);
            // An empty leaf is accepted as the root but not below a parent. The check also
            // guarantees that `out.back()` exists further down.
            if ((leafDepth >= 0 && d != leafDepth) || out.size() == before)
                damaged();
            leafDepth = d;
            // The tail, at index `entries.size()`, has no entry to compare.
            if (i < page.entries.size()) {
                const IndexEntry& mine = page.entries[i];
                const IndexEntry& last = out.back();
                if (mine.key != last.key || mine.rowAddress != last.rowAddress)
                    damaged();
            }
        }
        return leafDepth;
    }

private:
    const PageFile& file_;
    const PageLayout& layout_;
    const StoredTable& table_;
    std::set<quint32> seen_;
};

// One page on the way down, kept decoded so that it can be changed after the leaf is known.
struct PathStep {
    quint32 number = 0;
    IndexPage page;
    int chosen = -1; // entry followed down, or -1 for the tail
    bool modified = false;
};

} // namespace

std::vector<IndexEntry> readIndexEntries(const PageFile& file, const PageLayout& layout,
                                         const StoredTable& table, const StoredIndex& index) {
    std::vector<IndexEntry> entries;
    TreeReader(file, layout, table).visit(index.rootPage, 0, entries);
    // The comparison is strict, so an entry that occurs twice is damage too.
    for (size_t i = 1; i < entries.size(); ++i)
        if (!(entries[i - 1] < entries[i]))
            damaged();
    return entries;
}

// Joins the column keys in the order of `index.columns`, which decides how rows sort.
QByteArray integerRowKey(const StoredTable& table, const StoredIndex& index,
                         const std::map<int, std::optional<qint32>>& values) {
    QByteArray key;
    for (const StoredIndex::KeyColumn& k : index.columns) {
        const StoredColumn* column = nullptr;
        for (const StoredColumn& c : table.columns)
            if (c.number == k.number)
                column = &c;
        if (!column || !isIntegerColumn(column->type()))
            refuse("索引“" + index.name.toStdString() + "”含有不是整数的列");
        if (!k.ascending)
            refuse("索引“" + index.name.toStdString() + "”是降序索引");
        const auto found = values.find(k.number);
        // A column missing from `values` and one mapped to no value both become Null.
        const bool present = found != values.end() && found->second;
        key += *columnKey(column->type(), present ? Value::integer(*found->second) : Value());
    }
    return key;
}

void insertIndexEntry(const PageFile& file, PageBatch& batch, const PageLayout& layout,
                      const StoredTable& table, const StoredIndex& index, const IndexEntry& entry) {
    // Down from the root to the leaf where the entry belongs: at each level
    // the first child whose last entry is not below it, else the tail.
    std::vector<PathStep> path;
    std::set<quint32> seen;
    quint32 number = index.rootPage;
    for (;;) {
        if (int(path.size()) > maxDepth || !seen.insert(number).second)
            damaged();
        PathStep step;
        step.number = number;
        step.page = readIndexPage(file, layout, table, number);
        if (step.page.leaf) {
            path.push_back(step);
            break;
        }
        const auto& entries = step.page.entries;
        // With entries 10 and 20 and a tail, a new 15 follows entry 20 and a new 25 follows the
        // tail.
        const auto at = std::find_if(entries.begin(), entries.end(),
                                     [&](const IndexEntry& e) { return !(e < entry); });
        if (at != entries.end()) {
            step.chosen = int(at - entries.begin());
            number = at->childPage;
        } else if (step.page.childTail != 0) {
            number = step.page.childTail;
        } else if (!entries.empty()) {
            // Without a tail, an entry above all others goes to the last child, whose entry is
            // raised below.
            step.chosen = int(entries.size()) - 1;
            number = entries.back().childPage;
        } else {
            damaged();
        }
        path.push_back(step);
    }

    std::vector<IndexEntry>& leafEntries = path.back().page.entries;
    const auto at = std::lower_bound(leafEntries.begin(), leafEntries.end(), entry);
    if (at != leafEntries.end() && !(entry < *at))
        damaged(); // the row is there already
    // Worked out before the insert, which invalidates the iterators.
    const bool last = at == leafEntries.end();
    leafEntries.insert(at, entry);

    // The entry above a child repeats the child's last entry.
    path.back().modified = true;
    bool lastBelow = last;
    // Starts at the leaf's parent and climbs while the new entry is the last one below. If 25
    // lands at the end of the child under entry 20, that entry becomes 25; the climb goes on if it
    // was the page's last and there is no tail.
    for (size_t i = path.size() - 1; i-- > 0 && lastBelow;) {
        PathStep& step = path[i];
        if (step.chosen < 0)
            continue; // the tail has no entry; the new entry is last here too
        IndexEntry& above = step.page.entries[size_t(step.chosen)];
        above.key = entry.key;
        above.rowAddress = entry.rowAddress;
        step.modified = true;
        lastBelow = size_t(step.chosen) + 1 == step.page.entries.size() && step.page.childTail == 0;
    }

    for (const PathStep& step : path) {
        if (!step.modified)
            continue;
        // A full page is refused, not split. Pages go out from the root down, so `batch` may
        // already hold some of them when a refusal comes.
        const std::optional<QByteArray> bytes = encodeIndexPageIfFits(step.page, layout.pageSize);
        if (!bytes)
            refuse("索引“" + index.name.toStdString() + "”的索引页已满");
        batch.put(step.number, *bytes);
    }
}

} // namespace jet::detail
