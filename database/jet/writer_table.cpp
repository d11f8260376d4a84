/*
 * Turns column and index specifications into a table layout, then writes a table with its rows
 * into the page store. Writing runs in one direction, because each stage needs addresses from the
 * one before: long values, row bytes, data pages, index trees, usage maps and finally the
 * definition page that refers to them. Values are checked as they are encoded, and index rules as
 * the index entries are built; a violation throws an Error naming the table. The store is shared
 * by all stages and only grows, so pages are remembered by number and looked up again after
 * anything that may add one.
 */
#include "writer_table.h"

#include "byte_order.h"
#include "error.h"
#include "index_key.h"
#include "index_page_format.h"
#include "index_tree.h"
#include "integer_columns.h"
#include "long_value_format.h"
#include "row_format.h"
#include "text_codec.h"
#include "writer_definition.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace jet::writer {

using namespace detail;

namespace {

// Rows longer than this are refused, as Access does.
constexpr int maxRowSize = 4060;
// Long values up to this size are kept in the row itself.
constexpr int maxInlineLongValue = 64;
// Data bytes of one LVAL row: a full page less the page header, the row
// offset and the link to the next piece.
constexpr int longValueChunk =
    jet4Layout.emptyDataPageFreeSpace() - PageLayout::rowOffsetSize - longvalue::chainLinkSize;
// Values larger than this are refused (16 MB, as Access does).
constexpr int maxLongValue = 0x00ffffff;

// `row` counts from 0 and is shown from 1. Since this never returns, callers can carry on after
// the check without an else branch.
[[noreturn]] void refuseValue(const TableLayout& table, const ColumnLayout& column, int row,
                              const QString& what) {
    throw Error(Error::Kind::Format, QStringLiteral("表“%1”第 %2 行的列“%3”：%4")
                                         .arg(table.name)
                                         .arg(row + 1)
                                         .arg(column.name, what)
                                         .toStdString());
}

// The whole part counts days and the fraction is the time of day, going forward even for negative
// dates. So 1899-12-29 06:00 is -1 day and 0.25, stored as -1.25; adding the fraction would give
// -0.75, which means 18:00 that day.
double oleDate(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const qint64 days = QDate(1899, 12, 30).daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// Where the long values of one column go.
struct LongValueColumn {
    // Pages are added in the order the store hands them out, so the list stays sorted, as the
    // usage maps need it.
    std::vector<quint32> pages;
    // Tells whether `current` names a page yet; its initial 0 is only a filler.
    bool open = false;
    quint32 current = 0;

    // Places a row on this column's LVAL pages; returns its address and
    // where it starts on its page.
    quint32 place(PageStore& store, const QByteArray& row, int* rowStart) {
        // Only the newest page is tried. Space left on earlier pages is not revisited, but they
        // are still reported in the column's free-space map if they have room.
        if (!open || !dataPageFits(store.page(current), int(row.size()))) {
            current = store.allocate();
            initLongValuePage(store.page(current));
            pages.push_back(current);
            open = true;
        }
        const int number = dataPageAddRow(store.page(current), row, rowStart);
        return rowAddress(current, number);
    }
};

// Makes the field that stands in the row for a long value. The size picks the form: up to 64 bytes
// follow the header directly, up to one chunk goes to a single LVAL row, and anything larger
// becomes a chain of rows. For the last two the field is only the header, whatever the size of the
// data.
QByteArray longValueField(PageStore& store, LongValueColumn& column, const QByteArray& data) {
    QByteArray field(longvalue::headerSize, '\0');
    const quint32 length = quint32(data.size());
    if (data.size() <= maxInlineLongValue) {
        putLe32(field, 0, length | longvalue::inlineFlag);
        field.append(data);
        return field;
    }
    if (data.size() <= longValueChunk) {
        putLe32(field, 0, length | longvalue::singleRowFlag);
        putLe32(field, longvalue::firstRowAt, column.place(store, data, nullptr));
        return field;
    }
    // A length without either flag marks a chained value.
    putLe32(field, 0, length);
    quint32 previousPage = 0;
    int previousStart = -1;
    // Pieces are placed front to back, so the address of the next one is not known when a piece is
    // written. Its link starts as zero and is patched in the next round; the last piece keeps the
    // zero, which ends the chain. Two full chunks plus one byte give three pieces, the last
    // holding a single data byte.
    for (int at = 0; at < data.size(); at += longValueChunk) {
        QByteArray piece(longvalue::chainLinkSize, '\0');
        piece.append(data.constData() + at, std::min(longValueChunk, int(data.size()) - at));
        int start = 0;
        const quint32 address = column.place(store, piece, &start);
        // A negative start means there is no earlier piece, so the address goes into the field
        // itself. Otherwise the earlier page is fetched anew by number, because placing this piece
        // may have added a page and moved the store's vector.
        if (previousStart < 0)
            putLe32(field, longvalue::firstRowAt, address);
        else
            putLe32(store.page(previousPage), previousStart, address);
        previousPage = addressPage(address);
        previousStart = start;
    }
    return field;
}

// The stored bytes of one value that is not Null: for a fixed column its
// place in the fixed area, for a variable one its part of the variable data.
QByteArray encodeValue(PageStore& store, const TableLayout& table, const ColumnLayout& column,
                       std::map<int, LongValueColumn>& longColumns, const Value& value,
                       int rowNumber) {
    QByteArray bytes;
    switch (column.type) {
    case ColumnType::LongInteger:
    case ColumnType::Integer:
    case ColumnType::Byte: {
        if (value.kind() != Value::Kind::Integer)
            refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存整数。"));
        const qint64 n = value.toInteger();
        // The range has to be checked first: the write below keeps only the low bytes, so a value
        // too large would silently turn into another number.
        if (!fitsIntegerColumn(column.type, n))
            refuseValue(table, column, rowNumber,
                        QStringLiteral("整数 %1 超出了这一列的范围。").arg(n));
        bytes.resize(column.length);
        // Negative numbers keep their two's complement form when cut to the column's width: -1 in
        // a two-byte column becomes FF FF.
        putLe(bytes, 0, column.length, quint64(n));
        break;
    }
    case ColumnType::DateTime: {
        double days = 0;
        // A Real is taken as a day count that is already in stored form, so it goes in without
        // conversion; only a DateTime passes through oleDate.
        if (value.kind() == Value::Kind::Real)
            days = value.toReal();
        else if (value.kind() == Value::Kind::DateTime)
            days = oleDate(value.toDateTime());
        else
            refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存日期时间。"));
        bytes.resize(8);
        std::memcpy(bytes.data(), &days, 8);
        break;
    }
    case ColumnType::Text:
        if (value.kind() != Value::Kind::Text)
            refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存文本。"));
        // The size of a QString counts UTF-16 units, so a character outside the Basic Multilingual
        // Plane uses up two of the column's characters.
        if (value.toText().size() > column.maxCharacters)
            refuseValue(table, column, rowNumber,
                        QStringLiteral("文本有 %1 个字符，超过了这一列的 %2 个字符。")
                            .arg(value.toText().size())
                            .arg(column.maxCharacters));
        if (!encodeJet4Text(value.toText(), bytes))
            refuseValue(table, column, rowNumber, QStringLiteral("文本的开头字符无法保存。"));
        break;
    case ColumnType::Binary:
        if (value.kind() != Value::Kind::Bytes)
            refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存二进制数据。"));
        // For Binary the column length is in bytes and is the only limit; for Text the limit is
        // kept apart, in characters.
        if (value.toBytes().size() > column.length)
            refuseValue(table, column, rowNumber, QStringLiteral("二进制数据太长。"));
        bytes = value.toBytes();
        break;
    case ColumnType::Memo:
    case ColumnType::OleObject: {
        QByteArray data;
        if (column.type == ColumnType::Memo) {
            if (value.kind() != Value::Kind::Text)
                refuseValue(table, column, rowNumber, QStringLiteral("备注列只能存文本。"));
            if (!encodeJet4Text(value.toText(), data))
                refuseValue(table, column, rowNumber, QStringLiteral("文本的开头字符无法保存。"));
        } else {
            if (value.kind() != Value::Kind::Bytes)
                refuseValue(table, column, rowNumber,
                            QStringLiteral("OLE 对象列只能存二进制数据。"));
            data = value.toBytes();
        }
        // The limit applies to the encoded bytes, so for a Memo it is checked after encoding and
        // not against the character count.
        if (data.size() > maxLongValue)
            refuseValue(table, column, rowNumber,
                        QStringLiteral("数据有 %1 字节，超过了 16 MB 的上限。").arg(data.size()));
        // This may add LVAL pages to the store, so encoding a value is not free of side effects.
        // The column's entry carries its open page from row to row, which lets short values share
        // a page.
        bytes = longValueField(store, longColumns[column.number], data);
        break;
    }
    default:
        refuseValue(table, column, rowNumber, QStringLiteral("不支持这种列类型。"));
    }
    return bytes;
}

// Turns one row of values into its stored bytes. Long values are written to the store on the way,
// because the row must contain their addresses.
QByteArray encodeRow(PageStore& store, const TableLayout& table,
                     std::map<int, LongValueColumn>& longColumns, const std::vector<Value>& values,
                     int rowNumber) {
    const int columnCount = int(table.columns.size());
    // Values are matched to columns by position alone, so the count must agree before any of them
    // is indexed; later steps that index the rows rely on this check too.
    if (int(values.size()) != columnCount)
        throw Error(Error::Kind::Format, QStringLiteral("表“%1”第 %2 行有 %3 个值，但表有 %4 列。")
                                             .arg(table.name)
                                             .arg(rowNumber + 1)
                                             .arg(values.size())
                                             .arg(columnCount)
                                             .toStdString());

    StoredRow row(columnCount, table.fixedAreaSize, table.variableColumnCount);
    for (const ColumnLayout& column : table.columns) {
        const Value& value = values[size_t(column.number)];
        // A Boolean is handled apart because its value lives in the null mask. That leaves no way
        // to store Null, so Null is written as false.
        if (column.type == ColumnType::Boolean) {
            if (!value.isNull() && value.kind() != Value::Kind::Boolean)
                refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存是/否。"));
            row.setBoolean(column.number, !value.isNull() && value.toBool());
            continue;
        }
        // A Null column is never set on the row and takes no part in the type checks, whatever the
        // column's type.
        if (value.isNull())
            continue;
        const QByteArray bytes = encodeValue(store, table, column, longColumns, value, rowNumber);
        if (column.fixed)
            row.setFixed(column.number, column.fixedOffset, bytes);
        else
            row.setVariable(column.number, column.varIndex, bytes);
    }

    const QByteArray bytes = row.assemble();
    // Only what lies in the row itself counts here: a long value moved to LVAL pages adds just its
    // header, so a row with a large Memo can still fit.
    if (bytes.size() > maxRowSize)
        throw Error(Error::Kind::Format,
                    QStringLiteral("表“%1”第 %2 行的数据有 %3 字节，超过了每行 %4 字节的上限。")
                        .arg(table.name)
                        .arg(rowNumber + 1)
                        .arg(bytes.size())
                        .arg(maxRowSize)
                        .toStdString());
    return bytes;
}

// One entry per row: the keys of the index's columns, then the row's address.
// A required index refuses Null, a unique one a repeated key.
std::vector<IndexEntry> indexEntries(const TableLayout& table, const IndexSpec& index,
                                     const std::vector<std::vector<Value>>& rows,
                                     const std::vector<quint32>& addresses) {
    std::vector<IndexEntry> entries;
    // `addresses` runs parallel to `rows`: the entry for row r must get the address at which that
    // same row was placed.
    for (size_t r = 0; r < rows.size(); ++r) {
        IndexEntry entry;
        entry.rowAddress = addresses[r];
        for (int number : index.columns) {
            const ColumnLayout& column = table.columns[size_t(number)];
            const Value& value = rows[r][size_t(number)];
            if (value.isNull() && (index.flags & indexformat::requiredFlag))
                refuseValue(table, column, int(r),
                            QStringLiteral("索引“%1”的列不能是空值。").arg(index.name));
            // The direction is built into the key bytes, so a descending index needs no special
            // handling when entries are compared.
            const std::optional<QByteArray> key = columnKey(column.type, value, !index.descending);
            if (!key)
                refuseValue(table, column, int(r),
                            QStringLiteral("这个值无法编入索引“%1”。").arg(index.name));
            // Column keys are joined in index order, which makes the first column decide the order
            // and later ones break ties.
            entry.key += *key;
        }
        entries.push_back(entry);
    }
    // Sorting brings equal keys together, so comparing neighbours is enough: keys A, B, A become
    // A, A, B and the first pair is caught. This relies on entries being ordered by key before
    // anything else. A copy is sorted, so the result stays in row order.
    if (index.flags & indexformat::uniqueFlag) {
        std::vector<IndexEntry> sorted = entries;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i)
            if (sorted[i].key == sorted[i - 1].key)
                throw Error(Error::Kind::Format, QStringLiteral("表“%1”的索引“%2”有重复的值。")
                                                     .arg(table.name, index.name)
                                                     .toStdString());
    }
    return entries;
}

// The largest number in the AutoNumber column, which Jet keeps as the last
// one handed out; 0 when there is none.
quint32 lastAutoNumber(const TableLayout& table, const std::vector<std::vector<Value>>& rows) {
    // Starting at 0 means negative numbers are passed over: 3, 8 and -5 give 8, and -5 alone gives
    // 0. The rows must have been encoded already, since that is where their value types are
    // checked.
    qint64 last = 0;
    for (const ColumnLayout& column : table.columns)
        if (column.extraFlags & PageLayout::columnAutoLongFlag)
            for (const std::vector<Value>& row : rows)
                if (!row[size_t(column.number)].isNull())
                    last = std::max(last, row[size_t(column.number)].toInteger());
    return quint32(qint32(last));
}

// Two limits apply. A row address keeps the row number in its low byte, so a page of tiny rows can
// run out of numbers while bytes remain. A page with 16 bytes or less to spare beyond a new row's
// offset counts as full.
bool hasRoom(const QByteArray& page) {
    return dataPageRowCount(page) < PageLayout::maxRowsPerPage &&
           dataPageFreeSpace(page) > PageLayout::rowOffsetSize + 16;
}

// Keeps the order of the input, so a sorted list stays sorted for usageMapRow.
std::vector<quint32> pagesWithRoom(PageStore& store, const std::vector<quint32>& pages) {
    std::vector<quint32> result;
    for (quint32 p : pages)
        if (hasRoom(store.page(p)))
            result.push_back(p);
    return result;
}

} // namespace

// Gives each column its number, its length and its place in the row. Numbers follow the order of
// `columns`, and rows must list their values in that same order.
TableLayout layoutTable(const QString& name, bool system, const std::vector<ColumnSpec>& columns,
                        const std::vector<IndexSpec>& indexes) {
    TableLayout table;
    table.name = name;
    table.system = system;
    table.indexes = indexes;
    // Counts the variable columns passed so far; a fixed column records this count as its variable
    // index. For Long Integer, Text, Long Integer, Memo the indexes are 0, 0, 1, 1, and the two
    // fixed columns lie at offsets 0 and 4.
    int variableBefore = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& wanted = columns[i];
        ColumnLayout column;
        column.name = wanted.name;
        column.type = wanted.type;
        column.number = int(i);
        column.extraFlags = wanted.extraFlags;
        switch (wanted.type) {
        case ColumnType::Boolean:
            column.length = 1; // kept in the null mask, not in the fixed area
            break;
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::LongInteger:
            column.length = integerColumnWidth(wanted.type);
            break;
        case ColumnType::DateTime:
            column.length = 8;
            break;
        case ColumnType::Text:
            if (wanted.characters < 1 || wanted.characters > 255)
                throw Error(Error::Kind::Format,
                            QStringLiteral("表“%1”的文本列“%2”长度应在 1 到 255 个字符之间。")
                                .arg(name, wanted.name)
                                .toStdString());
            column.fixed = false;
            column.maxCharacters = wanted.characters;
            // The column length is in bytes, two for each character: 50 characters give 100.
            column.length = 2 * wanted.characters;
            break;
        case ColumnType::Binary:
            column.fixed = false;
            // For Binary, `characters` is a byte count and is not doubled.
            column.length = wanted.characters;
            break;
        case ColumnType::Memo:
        case ColumnType::OleObject:
            column.fixed = false;
            // The column sets no length of its own; the size limit is applied when a value is
            // encoded.
            column.length = 0;
            break;
        default:
            throw Error(
                Error::Kind::Format,
                QStringLiteral(
                    "表“%1”的列“%2”：不支持这种列类型（只支持长整型、文本、备注和 OLE 对象）。")
                    .arg(name, wanted.name)
                    .toStdString());
        }
        // A Boolean must not advance the fixed area, or every fixed column after it would be
        // shifted by a byte that holds nothing.
        if (column.type == ColumnType::Boolean) {
            column.varIndex = variableBefore;
        } else if (column.fixed) {
            column.fixedOffset = table.fixedAreaSize;
            column.varIndex = variableBefore;
            table.fixedAreaSize += column.length;
        } else {
            column.varIndex = table.variableColumnCount++;
            ++variableBefore;
        }
        table.columns.push_back(column);
    }
    return table;
}

// The definition page must already be reserved, since data pages and index trees record its number
// as their owner before it is filled. If a value is refused, the pages added so far stay in the
// store and the definition page is left as it was.
void writeTable(PageStore& store, quint32 definitionPage, const TableLayout& table,
                const std::vector<std::vector<Value>>& rows) {
    std::map<int, LongValueColumn> longColumns;
    // Creates an entry for each long-value column up front, so that one without any stored value
    // still gets its two usage maps in the definition.
    for (const ColumnLayout& column : table.columns)
        if (column.isLongValue())
            longColumns[column.number];

    // All rows are encoded before the first data page is opened. A value refused in any row
    // therefore stops the work before row data is placed.
    std::vector<QByteArray> encoded;
    encoded.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        encoded.push_back(encodeRow(store, table, longColumns, rows[i], int(i)));

    std::vector<quint32> dataPages;
    std::vector<quint32> addresses;
    // The first data page is made even when there are no rows, so an empty table still owns one
    // page.
    dataPages.push_back(store.allocate());
    initDataPage(store.page(dataPages.back()), definitionPage);
    for (const QByteArray& row : encoded) {
        // Rows are not split: one that does not fit on the newest page starts a new one. The limit
        // on row size was already applied during encoding.
        if (!dataPageFits(store.page(dataPages.back()), int(row.size()))) {
            dataPages.push_back(store.allocate());
            initDataPage(store.page(dataPages.back()), definitionPage);
        }
        const int number = dataPageAddRow(store.page(dataPages.back()), row);
        addresses.push_back(rowAddress(dataPages.back(), number));
    }

    // Index entries hold row addresses, so the trees can only be built once every row is placed.
    // They are kept in the order of `table.indexes`, which the definition page relies on to match
    // places to indexes.
    std::vector<WrittenIndex> trees;
    for (const IndexSpec& index : table.indexes)
        trees.push_back(
            writeIndexTree(store, definitionPage, indexEntries(table, index, rows, addresses)));

    // Usage maps list finished sets of pages, so they come after all data, long-value and index
    // pages. The pages that hold the maps are not listed in them, as they belong to no table.
    UsageMapPages maps(store);
    DefinitionPlaces places;
    places.rowCount = int(rows.size());
    places.lastAutoNumber = lastAutoNumber(table, rows);
    places.ownedMap = maps.add(usageMapRow(dataPages, store));
    places.freeMap = maps.add(usageMapRow(pagesWithRoom(store, dataPages), store));
    for (auto& [number, column] : longColumns) {
        const quint32 owned = maps.add(usageMapRow(column.pages, store));
        const quint32 free = maps.add(usageMapRow(pagesWithRoom(store, column.pages), store));
        places.longValueMaps[number] = {owned, free};
    }
    // Each index gets a map of its own pages, separate from the table's owned map, which lists
    // data pages only.
    for (const WrittenIndex& tree : trees)
        places.indexes.push_back(
            {tree.rootPage, maps.add(usageMapRow(tree.pages, store)), tree.distinctKeys});

    // Filled in last, when every address it holds is known. The whole page is replaced, so
    // anything put there earlier would be lost.
    store.page(definitionPage) = tableDefinitionPage(table, places);
}

} // namespace jet::writer
