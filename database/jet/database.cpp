#include "database.h"

#include "data_page.h"
#include "error.h"
#include "file_lock.h"
#include "header.h"
#include "index_key.h"
#include "index_update.h"
#include "integer_columns.h"
#include "journal.h"
#include "mdb_reader.h"
#include "page_batch.h"
#include "page_file.h"
#include "row_update.h"
#include "table_definition.h"
#include "usage_map_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace jet {

using namespace detail;

namespace {

constexpr int minimumPages = 3; // header, global usage map, catalog definition

std::string quoted(const QString& name) {
    return ("“" + name + "”").toStdString();
}

// The message promises that the file is unchanged, which ties this to the time before a batch is
// committed: the calls here all come ahead of commit(), after which the promise could no longer be
// kept.
[[noreturn]] void refuse(const std::string& what) {
    throw Error(Error::Kind::Refused, "无法在原位写入：" + what + "，数据库文件未作任何改动。");
}

// Checks that `path` names an existing regular file, and reads its header.
FileHeader checkedHeader(const QString& path, qint64* size) {
    const QFileInfo info(path);
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    if (path.isEmpty() || !info.exists())
        throw Error(Error::Kind::File, "找不到数据库文件：" + shown);
    if (info.isDir())
        throw Error(Error::Kind::File, "“" + shown + "”是一个文件夹，不是数据库文件。");
    if (!info.isFile())
        throw Error(Error::Kind::File, "“" + shown + "”不是普通文件，不能作为数据库打开。");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::File, "无法读取数据库文件：" + shown);
    *size = file.size();
    // An empty file has to be caught by itself: 0 is a multiple of any page size, and the message
    // for a truncated file would mislead.
    if (*size == 0)
        throw Error(Error::Kind::Format, "数据库文件是空的，不是 Access 数据库。");
    const QByteArray page0 = file.read(4096);
    FileHeader header = parseHeader(page0);
    // Versions 0 and 1 pass, and later code relies on it: layoutOf() and the write path tell Jet 3
    // from Jet 4 by `version >= 1` alone.
    if (header.version >= 2)
        throw Error(Error::Kind::Format,
                    "不支持 ACCDB 格式（Access 2007 及以后）的数据库，只能打开 MDB 文件。");
    // A sound file is a whole number of pages. With 4096-byte pages, 12288 bytes (three pages)
    // pass, 10000 bytes fail on the remainder, and 8192 bytes divide evenly but hold only two
    // pages.
    if (*size % header.pageSize != 0 || *size / header.pageSize < minimumPages)
        throw Error(Error::Kind::Format, "数据库文件不完整（可能被截断），无法打开。");
    return header;
}

PageLayout layoutOf(const FileHeader& header) {
    PageLayout layout;
    layout.jet4 = header.version >= 1;
    layout.pageSize = header.pageSize;
    return layout;
}

// The catalog table's definition and page map must be sound before libmdb
// walks them.
void checkCatalog(const PageFile& file, const PageLayout& layout) {
    // The catalog is itself a stored table, so the same two steps that vet a user table serve
    // here. Either one throws on damage, which keeps MdbReader from being constructed on that
    // file.
    const StoredTable catalog = readStoredTable(file, layout, catalogDefinitionPage);
    checkDataPages(file, layout, catalog.usageMap, catalogDefinitionPage);
}

Index publicIndex(const StoredTable& table, const StoredIndex& stored) {
    Index index;
    index.name = stored.name;
    // Key columns are stored as column numbers, so each is looked up by number rather than used as
    // a position in table.columns. The outer loop keeps the names in key order; a number with no
    // matching column adds no name.
    for (const StoredIndex::KeyColumn& k : stored.columns)
        for (const StoredColumn& c : table.columns)
            if (c.number == k.number)
                index.columns << c.name;
    index.primaryKey = stored.primaryKey;
    index.unique = stored.unique();
    index.required = stored.required();
    return index;
}

// The values of a key whose columns are all integer columns; empty otherwise.
std::vector<Value> integerKeyValues(const StoredTable& table, const StoredIndex& index,
                                    const QByteArray& key) {
    std::vector<Value> values;
    int at = 0;
    for (const StoredIndex::KeyColumn& k : index.columns) {
        const StoredColumn* column = nullptr;
        for (const StoredColumn& c : table.columns)
            if (c.number == k.number)
                column = &c;
        const int width = column ? integerColumnWidth(column->type()) : 0;
        // One column that cannot be decoded gives up the whole key, including values already
        // collected, because its width is unknown and the start of the next column could not be
        // found. A number missing from the table ends here too, through width 0.
        if (width == 0)
            return {};
        const std::optional<qint32> v = integerFromKey(key, at, width, k.ascending);
        values.push_back(v ? Value::integer(*v) : Value::null());
        // Each key column begins with one byte of its own, and the value bytes follow only when it
        // is not Null. For a 4-byte column followed by a 2-byte one, the second starts at 5 and
        // the key ends at 8; if the first is Null, the second starts at 1.
        at += v ? 1 + width : 1;
    }
    return values;
}

// Returns a copy of the first entry whose name matches regardless of case. Callers put the entry's
// own name in results and messages, so the spelling shown is the stored one, not the one asked
// for.
MdbReader::CatalogTable findTable(MdbReader& reader, const QString& name) {
    for (const MdbReader::CatalogTable& t : reader.tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw Error(Error::Kind::NotFound, "数据库中没有名为" + quoted(name) + "的表。");
}

// The file opened for reading under the shared lock. A journal beside it
// (a write that never finished) is first rolled back under the exclusive
// lock; where the journal cannot be removed afterwards, the reading keeps
// that lock, so that no writer comes between.
class ReadAccess {
public:
    ReadAccess(const QString& path, const FileHeader& header) {
        // The journal is looked for only once the shared lock is held. After a rollback the
        // exclusive lock is given up, and another writer may run and fail before the shared lock
        // is taken, so the loop opens, locks and looks again instead of assuming the file is now
        // settled.
        for (;;) {
            file_.emplace(path, PageFile::Access::Read, header.pageSize, header.encodingKey);
            lock_.emplace(file_->descriptor(), FileLock::Kind::Shared);
            if (!journalExists(path))
                return;
            // The shared lock and the read-only handle must go before rollBack() asks for the
            // exclusive lock, which this object's own shared lock could otherwise hold up. The
            // lock is released first because it works on the file's descriptor.
            lock_.reset();
            file_.reset();
            if (!rollBack(path, header))
                return;
        }
    }

    const PageFile& file() const { return *file_; }

private:
    // True when the journal is gone; else the file stays open and locked.
    bool rollBack(const QString& path, const FileHeader& header) {
        try {
            file_.emplace(path, PageFile::Access::ReadWrite, header.pageSize, header.encodingKey);
        } catch (const Error&) {
            throw Error(Error::Kind::File, "数据库文件上次的写入没有完成，恢复它需要写入文件，"
                                           "但文件不能以写入方式打开。");
        }
        lock_.emplace(file_->descriptor(), FileLock::Kind::Exclusive);
        // On false both members stay set, so the constructor returns with the file open for
        // reading and writing under the exclusive lock, and file() works just as it does after the
        // ordinary path.
        if (!recoverFromJournal(*file_, path))
            return false;
        lock_.reset();
        file_.reset();
        return true;
    }

    // The declaration order matters: members are destroyed in reverse, so the lock is released
    // while the descriptor it was taken on is still open.
    std::optional<PageFile> file_;
    std::optional<FileLock> lock_;
};

} // namespace

int Table::columnIndex(const QString& columnName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

class Database::Impl {
public:
    QString path;
    Mode mode = Mode::ReadOnly;
    FileHeader header;
    QString password; // the one the database was opened with

    // The header as the file holds it now; the file may have been replaced,
    // and a replacement the password does not open is not read or written.
    FileHeader currentHeader() const {
        qint64 size = 0;
        FileHeader now = checkedHeader(path, &size);
        // The version decides the layout and the encoding key is needed to read pages, so a change
        // in either makes what was learned at opening useless. The password is tested against the
        // new header as well, since a file can agree in both and still have a different password.
        if (now.version != header.version || now.encodingKey != header.encodingKey ||
            !passwordMatches(now, password))
            throw Error(Error::Kind::Format, "数据库文件在打开之后被替换，请重新连接。");
        return now;
    }
};

std::unique_ptr<Database> Database::open(const QString& path, Mode mode, const QString& password) {
    auto impl = std::make_unique<Impl>();
    // Made absolute once, so that a later change of the process's working directory does not point
    // subsequent calls at another file.
    impl->path = QFileInfo(path).absoluteFilePath();
    impl->mode = mode;
    qint64 size = 0;
    impl->header = checkedHeader(impl->path, &size);
    // Comes before ReadAccess, which may write to the file to roll back a journal; a wrong
    // password therefore ends the call without touching anything.
    if (!passwordMatches(impl->header, password))
        throw Error(Error::Kind::Password, "不是有效的密码。");
    impl->password = password;

    {
        // The inner block ends the lock before the Database is handed out. Nothing stays locked
        // between calls, so each later call has to take its own lock and check the catalog again.
        const ReadAccess access(impl->path, impl->header);
        checkCatalog(access.file(), layoutOf(impl->header));
        MdbReader reader(impl->path);
        // The list is thrown away; reading it here makes a catalog that MdbReader cannot handle
        // fail in open() rather than in the first real call.
        reader.tables();
    }
    return std::unique_ptr<Database>(new Database(std::move(impl)));
}

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Database::~Database() = default;

QString Database::path() const {
    return d->path;
}

Database::Mode Database::mode() const {
    return d->mode;
}

bool Database::isJet4() const {
    return d->header.version >= 1;
}

QStringList Database::tableNames() const {
    const FileHeader header = d->currentHeader();
    // Must outlive the reader below, which opens the path on its own and knows nothing of this
    // lock. Being declared first, it is destroyed last.
    const ReadAccess access(d->path, header);
    checkCatalog(access.file(), layoutOf(header));
    MdbReader reader(d->path);
    QStringList names;
    for (const MdbReader::CatalogTable& t : reader.tables())
        if (t.user)
            names << t.name;
    return names;
}

Table Database::readTable(const QString& name) const {
    const FileHeader header = d->currentHeader();
    const PageLayout layout = layoutOf(header);
    const ReadAccess access(d->path, header);
    const PageFile& file = access.file();
    checkCatalog(file, layout);
    MdbReader reader(d->path);
    const MdbReader::CatalogTable entry = findTable(reader, name);
    const StoredTable stored = readStoredTable(file, layout, entry.definitionPage);
    // Has to precede readRows(): the pages are vetted here so that damage throws instead of
    // shortening the result.
    checkDataPages(file, layout, stored.usageMap, stored.firstPage);

    Table table;
    table.name = entry.name;
    // Taken from the definition, not counted, so it may differ from rows.size(); both are passed
    // on so that a caller can compare them.
    table.recordedRowCount = stored.rowCount;
    for (const StoredColumn& c : stored.columns) {
        Column column;
        column.name = c.name;
        column.type = c.type();
        column.size = c.length;
        column.indexed = c.indexed;
        column.autoNumber = c.isAutoNumber();
        table.columns.push_back(column);
    }
    for (const StoredIndex& i : stored.indexes)
        table.indexes.push_back(publicIndex(stored, i));
    table.rows = reader.readRows(entry, stored, file);
    return table;
}

std::vector<IndexEntryView> Database::readIndex(const QString& tableName,
                                                const QString& indexName) const {
    const FileHeader header = d->currentHeader();
    const PageLayout layout = layoutOf(header);
    PageFile file(d->path, PageFile::Access::Read, header.pageSize, header.encodingKey);
    FileLock lock(file.descriptor(), FileLock::Kind::Shared);
    checkCatalog(file, layout);
    MdbReader reader(d->path);
    const MdbReader::CatalogTable entry = findTable(reader, tableName);
    const StoredTable stored = readStoredTable(file, layout, entry.definitionPage);
    for (const StoredIndex& index : stored.indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) != 0)
            continue;
        std::vector<IndexEntryView> views;
        for (const IndexEntry& e : readIndexEntries(IndexPages(file), layout, stored, index)) {
            IndexEntryView view;
            view.row.page = addressPage(e.rowAddress);
            view.row.slot = addressRow(e.rowAddress);
            view.key = integerKeyValues(stored, index, e.key);
            views.push_back(view);
        }
        return views;
    }
    throw Error(Error::Kind::NotFound,
                "表" + quoted(entry.name) + "中没有名为" + quoted(indexName) + "的索引。");
}

namespace {

// Opens the file for writing and takes the exclusive lock, rolling back a
// write that never finished; then finds the table through the catalog and
// reads its definition with our own parser. Every page the write changes
// goes through batch(), committed at the end.
class WriteSession {
public:
    WriteSession(const QString& path, const FileHeader& header, const QString& tableName)
        : file_(path, PageFile::Access::ReadWrite, header.pageSize, header.encodingKey),
          lock_(file_.descriptor(), FileLock::Kind::Exclusive) {
        if (!recoverFromJournal(file_, path))
            refuse("数据库文件旁边的日志文件“" +
                   QFileInfo(journalPath(path)).fileName().toStdString() + "”无法删除");
        batch_.emplace(file_, path);
        layout_.jet4 = header.version >= 1;
        layout_.pageSize = header.pageSize;
        if (!layout_.jet4)
            refuse("不支持写入 Jet 3（Access 97）格式的数据库");
        checkCatalog(file_, layout_);
        reader_ = std::make_unique<MdbReader>(path);
        entry_ = findTable(*reader_, tableName);
        table_ = readStoredTable(file_, layout_, entry_.definitionPage);
        defaults_ = reader_->columnDefaults(entry_);
    }

    PageFile& file() { return file_; }
    PageBatch& batch() { return *batch_; }
    const StoredTable& table() const { return table_; }
    // DefaultValue of each column that has one, by column name.
    const std::map<QString, QString>& defaults() const { return defaults_; }
    const PageLayout& layout() const { return layout_; }

    // The values of the row stored at `row`, by column number, as the file
    // holds them before this write. Refused when no row of the table is there.
    RowValues storedRow(const RowLocation& row) {
        for (const Row& r : reader_->readRows(entry_, table_, file_)) {
            if (r.location.page != row.page || r.location.slot != row.slot)
                continue;
            RowValues values;
            for (size_t i = 0; i < table_.columns.size() && i < r.values.size(); ++i)
                values[table_.columns[i].number] = r.values[i];
            return values;
        }
        refuse("该位置没有表中的行");
    }

    const StoredColumn& existingColumn(const QString& name) const {
        const StoredColumn* column = table_.column(name);
        if (!column)
            throw Error(Error::Kind::NotFound,
                        "表" + quoted(entry_.name) + "中没有名为" + quoted(name) + "的列。");
        return *column;
    }

    const StoredColumn& integerColumn(const QString& name) const {
        const StoredColumn& column = existingColumn(name);
        if (!isIntegerColumn(column.type()))
            refuse("列" + quoted(column.name) + "不是整数列");
        return column;
    }

    const StoredColumn& textColumn(const QString& name) const {
        const StoredColumn& column = existingColumn(name);
        if (column.type() != ColumnType::Text || column.isFixed())
            refuse("列" + quoted(column.name) + "不是文本列");
        return column;
    }

private:
    PageFile file_;
    FileLock lock_;
    std::optional<PageBatch> batch_;
    PageLayout layout_;
    std::unique_ptr<MdbReader> reader_;
    MdbReader::CatalogTable entry_;
    StoredTable table_;
    std::map<QString, QString> defaults_;
};

void updateIndexes(const PageFile& file, PageBatch& batch, const PageLayout& layout,
                   const StoredTable& table, quint32 address, const RowValues& before,
                   const RowValues& after);

} // namespace

namespace {

// Changes one value of an existing row in place (Null or a value of the
// column's kind): an integer column's bytes, or a Text column's (the row then
// changes its length); the row's entries move in every index on the column,
// all in one write.
// With no `asText`, the column's own kind decides.
void changeRowValue(Database::Impl& d, const QString& tableName, const RowLocation& row,
                    const QString& columnName, std::optional<bool> asText, const Value& value) {
    if (d.mode != Database::Mode::Update)
        refuse("数据库是以只读方式打开的");
    if (!row.isValid())
        refuse("行的位置无效");
    const FileHeader header = d.currentHeader();
    WriteSession session(d.path, header, tableName);
    const bool textColumn =
        asText.value_or(session.existingColumn(columnName).type() == ColumnType::Text);
    const StoredColumn& column =
        textColumn ? session.textColumn(columnName) : session.integerColumn(columnName);
    if (row.page == 0 || row.page >= session.file().pageCount())
        refuse("行的位置超出了数据库文件");

    DataPage page(session.batch().page(row.page), session.layout(), session.table().firstPage);
    if (textColumn) {
        const DataPage::Slot slot = page.slot(row.slot);
        if (slot.deleted || slot.overflow)
            refuse("该行已删除或已移到别处");
        const std::optional<QByteArray> bytes =
            value.isNull() ? std::nullopt
                           : std::optional<QByteArray>(textColumnBytes(column, value.toText()));
        const QByteArray changed = rowWithVariable(page.bytes().mid(slot.start, slot.length()),
                                                   session.table(), column, bytes);
        if (!page.replaceRow(row.slot, changed))
            refuse("数据页上没有容纳更长的行的空间");
    } else {
        if (!value.isNull())
            checkFitsColumn(column, value.toInteger());
        setIntegerInRow(page, row.slot, session.table(), column,
                        value.isNull() ? std::nullopt
                                       : std::optional<qint32>(qint32(value.toInteger())));
    }
    if (column.indexed) {
        const RowValues before = session.storedRow(row);
        RowValues after = before;
        after[column.number] = value;
        updateIndexes(session.file(), session.batch(), session.layout(), session.table(),
                      rowAddress(row.page, quint8(row.slot)), before, after);
    }
    session.batch().put(row.page, page.bytes());
    session.batch().commit();
}

} // namespace

void Database::setInteger(const QString& tableName, const RowLocation& row,
                          const QString& columnName, std::optional<qint32> value) {
    changeRowValue(*d, tableName, row, columnName, false, value ? Value::integer(*value) : Value());
}

void Database::setText(const QString& tableName, const RowLocation& row, const QString& columnName,
                       const std::optional<QString>& value) {
    changeRowValue(*d, tableName, row, columnName, true, value ? Value::text(*value) : Value());
}

void Database::setValue(const QString& tableName, const RowLocation& row, const QString& columnName,
                        const Value& value) {
    std::optional<bool> asText; // Null: as the column is
    if (value.kind() == Value::Kind::Text)
        asText = true;
    else if (value.kind() == Value::Kind::Integer)
        asText = false;
    else if (!value.isNull())
        refuse("只能写入整数或文本");
    changeRowValue(*d, tableName, row, columnName, asText, value);
}

namespace {

// An integer column's DefaultValue: a whole number, as Access writes it
// ("0", or "=0"); an expression we cannot work out refuses the row.
std::optional<qint32> integerDefault(const StoredColumn& column,
                                     const std::map<QString, QString>& defaults) {
    const auto found = defaults.find(column.name);
    if (found == defaults.end())
        return std::nullopt;
    // Trimming on both sides of the sign lets \" = 5 \" become \"= 5\", then \"5\". Text such as
    // \"1.5\" or \"Now()\" fails toInt() and refuses the row; a column with no default has already
    // returned no value, which leaves it Null.
    QString text = found->second.trimmed();
    if (text.startsWith(QLatin1Char('=')))
        text = text.mid(1).trimmed();
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    if (!ok)
        refuse("列" + quoted(column.name) + "的默认值无法计算");
    return value;
}

// The values of a new row: `value` in `column`, the next number in an
// AutoNumber column (Jet keeps the last one handed out in the definition and
// moves it on, also past a number given explicitly), an integer column's
// default value, Null elsewhere.
std::map<int, std::optional<qint32>>
newRowValues(const StoredTable& table, const StoredColumn& column, std::optional<qint32> value,
             const std::map<QString, QString>& defaults, quint32* lastAutoNumber) {
    std::map<int, std::optional<qint32>> values;
    // Defaults are worked out for the other integer columns only. The target column is left out so
    // that a default which cannot be evaluated does not refuse a row that never needs it, and an
    // explicit Null is not replaced by a default.
    for (const StoredColumn& c : table.columns)
        if (!c.isAutoNumber() && c.number != column.number && isIntegerColumn(c.type()))
            if (const std::optional<qint32> d = integerDefault(c, defaults))
                values[c.number] = d;
    values[column.number] = value;
    // The stored unsigned number is read as signed, so 0xFFFFFFFF counts as -1, and is held in 64
    // bits while it is compared and advanced.
    qint64 last = qint32(table.lastAutoNumber);
    int autoNumbers = 0;
    for (const StoredColumn& c : table.columns) {
        if (!c.isAutoNumber())
            continue;
        // Only one AutoNumber column, 4 bytes wide and not a GUID, can be served, since the
        // definition is updated with a single last number.
        if ((c.flags & PageLayout::columnAutoGuidFlag) || integerColumnWidth(c.type()) != 4 ||
            ++autoNumbers > 1)
            refuse("表带有无法处理的自动编号列");
        if (c.number == column.number) {
            if (!value)
                refuse("自动编号列不能为空值");
            // The counter only moves forward. With 7 as the last number, an explicit 20 makes it
            // 20, while an explicit 3 leaves it at 7; with no explicit value the branch below
            // hands out 8 and records 8.
            last = std::max<qint64>(last, *value);
        } else {
            // 2147483646 can still advance to 2147483647, but from there the row is refused,
            // because the cast below could not hold the next number.
            if (last >= std::numeric_limits<qint32>::max())
                refuse("自动编号已用完");
            values[c.number] = qint32(++last);
        }
    }
    *lastAutoNumber = quint32(qint32(last));
    return values;
}

RowValues asRowValues(const std::map<int, std::optional<qint32>>& values) {
    RowValues row;
    for (const auto& [number, value] : values)
        row[number] = value ? Value::integer(*value) : Value();
    return row;
}

// Checks a row's values against one index and returns the row's entry there
// (its address still to be set), or no entry when the index leaves out rows
// with Null. `keyEntries` counts the entries that hold the key already.
std::optional<IndexEntry> entryForIndex(const PageBatch& batch, const PageLayout& layout,
                                        const StoredTable& table, const StoredIndex& index,
                                        const RowValues& values, int* keyEntries) {
    IndexEntry entry;
    entry.key = rowKey(table, index, values);
    const bool hasNull = keyHasNull(index, values);
    const QString name = index.name;
    if (hasNull && index.required())
        refuse("索引" + quoted(name) + "的列不能为空值");
    if (hasNull && index.ignoresNulls())
        return std::nullopt;
    *keyEntries = 0;
    for (const IndexEntry& e : readIndexEntries(IndexPages(batch), layout, table, index))
        if (e.key == entry.key)
            ++*keyEntries;
    if (*keyEntries > 0 && index.unique() && !hasNull)
        refuse("索引" + quoted(name) + "不允许重复的值");
    return entry;
}

// The pages the table is known to use: its definition, its maps and the
// pages they name, its indexes' pages. Sorted.
std::vector<quint32> pagesOfTable(const PageFile& file, const PageLayout& layout,
                                  const StoredTable& table) {
    std::vector<quint32> pages = pagesInUsageMap(file, layout, table.usageMap);
    pages.push_back(table.firstPage);
    pages.push_back(addressPage(table.usageMap));
    // Map references combine a page with a row on it; only the page part is of use here. The same
    // page can be listed more than once, as duplicates are not removed.
    pages.push_back(addressPage(table.freeSpaceMap));
    for (const StoredIndex& index : table.indexes) {
        const std::vector<quint32> indexPages = pagesInUsageMap(file, layout, index.usageMap);
        pages.insert(pages.end(), indexPages.begin(), indexPages.end());
        pages.push_back(index.rootPage);
        pages.push_back(addressPage(index.usageMap));
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Whether a value of one of the index's columns differs between the rows.
bool keyColumnsChange(const StoredIndex& index, const RowValues& before, const RowValues& after) {
    const auto valueOf = [](const RowValues& row, int column) {
        const auto it = row.find(column);
        return it == row.end() ? Value() : it->second;
    };
    return std::any_of(index.columns.begin(), index.columns.end(),
                       [&](const StoredIndex::KeyColumn& key) {
                           return !(valueOf(before, key.number) == valueOf(after, key.number));
                       });
}

// Moves a changed row's entries in every index on a column whose value
// changes: the new entry in, the old one out, the count of distinct keys
// kept beside each index brought in line. A refusal (a constraint, a page
// that cannot take the change) throws before the batch is committed.
void updateIndexes(const PageFile& file, PageBatch& batch, const PageLayout& layout,
                   const StoredTable& table, quint32 address, const RowValues& before,
                   const RowValues& after) {
    std::vector<quint32> inUse;
    bool inUseKnown = false;
    std::vector<std::pair<size_t, quint32>> counts;
    for (size_t i = 0; i < table.indexes.size(); ++i) {
        const StoredIndex& index = table.indexes[i];
        if (!keyColumnsChange(index, before, after))
            continue; // its entry stays; not keyed either, as another column may hold what we
                      // cannot key
        const bool wasListed = !(keyHasNull(index, before) && index.ignoresNulls());
        const QByteArray oldKey = rowKey(table, index, before);
        const QByteArray newKey = rowKey(table, index, after);
        if (oldKey == newKey && wasListed)
            continue; // the entry stays as it is
        int keyEntries = 0;
        std::optional<IndexEntry> added =
            entryForIndex(batch, layout, table, index, after, &keyEntries);
        const std::optional<IndexEntry> removed =
            wasListed ? std::optional<IndexEntry>(IndexEntry{oldKey, address, 0}) : std::nullopt;
        if (!added && !removed)
            continue;
        if (added)
            added->rowAddress = address;
        if (!inUseKnown) {
            inUse = pagesOfTable(file, layout, table);
            inUseKnown = true;
        }
        qint64 count = index.count;
        if (added) {
            insertIndexEntry(batch, layout, table, index, *added, inUse);
            if (keyEntries == 0)
                ++count;
        }
        if (removed) {
            int sharing = 0;
            for (const IndexEntry& e : readIndexEntries(IndexPages(batch), layout, table, index))
                if (e.key == removed->key)
                    ++sharing;
            removeIndexEntry(batch, layout, table, index, *removed);
            if (sharing == 1 && count > 0)
                --count;
        }
        if (count != index.count)
            counts.emplace_back(i, quint32(count));
    }
    if (counts.empty())
        return;
    QByteArray definition = batch.page(table.firstPage);
    for (const auto& [i, count] : counts)
        putLe32(definition, table.indexes[i].countAt, count);
    batch.put(table.firstPage, definition);
}

// Puts the row on the first data page of the table with room for it or, when
// none has room (or the table has no data page yet), on a new data page that
// joins the table's usage maps, as Jet adds one. Returns the page; the row's
// slot through `slot`.
quint32 pageForNewRow(const PageFile& file, PageBatch& batch, const PageLayout& layout,
                      const StoredTable& table, const QByteArray& row, int* slot) {
    for (quint32 number : pagesInUsageMap(file, layout, table.usageMap)) {
        const QByteArray bytes = batch.page(number);
        // A page that is not a data page of this table is passed over rather than treated as an
        // error; the DataPage constructor would throw on it and end the whole insert.
        if (quint8(bytes[0]) != PageLayout::dataPageType ||
            le32(bytes, PageLayout::owningTableOffset) != table.firstPage)
            continue;
        DataPage page(bytes, layout, table.firstPage);
        if (page.addRow(row, slot)) {
            batch.put(number, page.bytes());
            return number;
        }
    }
    // Collected from the file before the new page is taken, so the list does not contain that
    // page. Both takeNewPage() and addToUsageMap() are given it.
    const std::vector<quint32> inUse = pagesOfTable(file, layout, table);
    const quint32 number =
        takeNewPage(batch, layout, emptyDataPage(layout, table.firstPage), inUse);
    addToUsageMap(batch, layout, table.usageMap, number, inUse);
    addToUsageMap(batch, layout, table.freeSpaceMap, number, inUse);
    // Read back through the batch, where the new page lives until the commit; it cannot be
    // expected in the file yet.
    DataPage page(batch.page(number), layout, table.firstPage);
    // The page is empty, so failure here means that no page could take the row. The page and map
    // changes already in the batch are dropped with it, as commit() is not reached.
    if (!page.addRow(row, slot))
        refuse("新行太长，一个数据页容纳不下");
    batch.put(number, page.bytes());
    return number;
}

} // namespace

RowLocation Database::appendRow(const QString& tableName, const QString& columnName,
                                std::optional<qint32> value) {
    return appendRow(tableName, columnName, value ? Value::integer(*value) : Value());
}

RowLocation Database::appendRow(const QString& tableName, const QString& columnName,
                                const Value& value) {
    if (d->mode != Mode::Update)
        refuse("数据库是以只读方式打开的");
    const FileHeader header = d->currentHeader();
    WriteSession session(d->path, header, tableName);
    const StoredTable& table = session.table();
    const PageLayout& layout = session.layout();
    PageFile& file = session.file();
    const bool text = value.kind() == Value::Kind::Text;
    const StoredColumn& column =
        text ? session.textColumn(columnName) : session.integerColumn(columnName);
    if (!value.isNull() && !text) {
        if (value.kind() != Value::Kind::Integer)
            refuse("数值超出整型列的范围");
        checkFitsColumn(column, value.toInteger());
    }

    quint32 lastAutoNumber = 0;
    const std::optional<qint32> number =
        value.isNull() || text ? std::nullopt : std::optional<qint32>(qint32(value.toInteger()));
    RowValues keyed =
        asRowValues(newRowValues(table, column, number, session.defaults(), &lastAutoNumber));
    if (text)
        keyed[column.number] = value;
    PageBatch& batch = session.batch();
    std::vector<std::optional<IndexEntry>> entries;
    std::vector<int> keyEntries;
    for (const StoredIndex& index : table.indexes) {
        int existing = 0;
        entries.push_back(entryForIndex(batch, layout, table, index, keyed, &existing));
        keyEntries.push_back(existing);
    }

    const QByteArray row = rowWithValues(table, keyed);
    int slot = -1;
    const quint32 page = pageForNewRow(file, batch, layout, table, row, &slot);

    std::vector<quint32> inUse = pagesOfTable(file, layout, table);
    inUse.push_back(page);
    std::vector<quint32> counts;
    for (size_t i = 0; i < table.indexes.size(); ++i) {
        counts.push_back(table.indexes[i].count);
        if (!entries[i])
            continue;
        entries[i]->rowAddress = rowAddress(page, quint8(slot));
        insertIndexEntry(batch, layout, table, table.indexes[i], *entries[i], inUse);
        if (keyEntries[i] == 0)
            ++counts.back();
    }
    QByteArray definition = batch.page(table.firstPage);
    putLe32(definition, layout.tdefRowCount(), table.rowCount + 1);
    putLe32(definition, layout.tdefNextAutoNumber(), lastAutoNumber);
    for (size_t i = 0; i < table.indexes.size(); ++i)
        putLe32(definition, table.indexes[i].countAt, counts[i]);
    batch.put(table.firstPage, definition);
    batch.commit();
    RowLocation location;
    location.page = page;
    location.slot = slot;
    return location;
}

} // namespace jet
