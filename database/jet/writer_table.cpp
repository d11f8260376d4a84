#include "writer_table.h"

#include "error.h"
#include "long_value_format.h"
#include "row_format.h"

#include <QDate>
#include <QTime>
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

[[noreturn]] void refuseValue(const TableLayout& table, const ColumnLayout& column, int row,
                              const QString& what) {
    throw Error(Error::Kind::Format, QStringLiteral("表“%1”第 %2 行的列“%3”：%4")
                                         .arg(table.name)
                                         .arg(row + 1)
                                         .arg(column.name, what)
                                         .toStdString());
}

// UCS-2 little-endian. A text that starts with U+FEFF would read as the
// marker of compressed text, so it is written as compressed text that
// switches to plain UCS-2 at once (possible when no character has a zero
// low byte, which would switch back).
bool encodeText(const QString& text, QByteArray& out) {
    out.clear();
    const bool looksCompressed = !text.isEmpty() && text.at(0).unicode() == 0xfeff;
    if (looksCompressed) {
        for (QChar ch : text)
            if ((ch.unicode() & 0xff) == 0)
                return false;
        out.append(char(0xff)).append(char(0xfe)).append('\0');
    }
    out.reserve(out.size() + text.size() * 2);
    for (QChar ch : text) {
        out.append(char(ch.unicode() & 0xff));
        out.append(char(ch.unicode() >> 8));
    }
    return true;
}

double oleDate(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    const qint64 days = QDate(1899, 12, 30).daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// Where the long values of one column go.
struct LongValueColumn {
    std::vector<quint32> pages;
    bool open = false;
    quint32 current = 0;

    // Places a row on this column's LVAL pages; returns its address and
    // where it starts on its page.
    quint32 place(PageStore& store, const QByteArray& row, int* rowStart) {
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
    putLe32(field, 0, length);
    quint32 previousPage = 0;
    int previousStart = -1;
    for (int at = 0; at < data.size(); at += longValueChunk) {
        QByteArray piece(longvalue::chainLinkSize, '\0');
        piece.append(data.constData() + at, std::min(longValueChunk, int(data.size()) - at));
        int start = 0;
        const quint32 address = column.place(store, piece, &start);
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
    case ColumnType::Integer: {
        if (value.kind() != Value::Kind::Integer)
            refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存整数。"));
        const qint64 n = value.toInteger();
        const bool wide = column.type == ColumnType::LongInteger;
        const qint64 low = wide ? std::numeric_limits<qint32>::min() : -32768;
        const qint64 high = wide ? std::numeric_limits<qint32>::max() : 32767;
        if (n < low || n > high)
            refuseValue(table, column, rowNumber,
                        QStringLiteral("整数 %1 超出了这一列的范围。").arg(n));
        bytes.resize(column.length);
        for (int i = 0; i < column.length; ++i)
            bytes[i] = char((quint64(n) >> (8 * i)) & 0xff);
        break;
    }
    case ColumnType::DateTime: {
        double days = 0;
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
        if (value.toText().size() > column.maxCharacters)
            refuseValue(table, column, rowNumber,
                        QStringLiteral("文本有 %1 个字符，超过了这一列的 %2 个字符。")
                            .arg(value.toText().size())
                            .arg(column.maxCharacters));
        if (!encodeText(value.toText(), bytes))
            refuseValue(table, column, rowNumber, QStringLiteral("文本的开头字符无法保存。"));
        break;
    case ColumnType::Binary:
        if (value.kind() != Value::Kind::Bytes)
            refuseValue(table, column, rowNumber, QStringLiteral("这一列只能存二进制数据。"));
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
            if (!encodeText(value.toText(), data))
                refuseValue(table, column, rowNumber, QStringLiteral("文本的开头字符无法保存。"));
        } else {
            if (value.kind() != Value::Kind::Bytes)
                refuseValue(table, column, rowNumber,
                            QStringLiteral("OLE 对象列只能存二进制数据。"));
            data = value.toBytes();
        }
        if (data.size() > maxLongValue)
            refuseValue(table, column, rowNumber,
                        QStringLiteral("数据有 %1 字节，超过了 16 MB 的上限。").arg(data.size()));
        bytes = longValueField(store, longColumns[column.number], data);
        break;
    }
    default:
        refuseValue(table, column, rowNumber, QStringLiteral("不支持这种列类型。"));
    }
    return bytes;
}

QByteArray encodeRow(PageStore& store, const TableLayout& table,
                     std::map<int, LongValueColumn>& longColumns, const std::vector<Value>& values,
                     int rowNumber) {
    const int columnCount = int(table.columns.size());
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
        if (value.isNull())
            continue;
        const QByteArray bytes = encodeValue(store, table, column, longColumns, value, rowNumber);
        if (column.fixed)
            row.setFixed(column.number, column.fixedOffset, bytes);
        else
            row.setVariable(column.number, column.varIndex, bytes);
    }

    const QByteArray bytes = row.assemble();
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

bool hasRoom(const QByteArray& page) {
    return dataPageRowCount(page) < PageLayout::maxRowsPerPage &&
           dataPageFreeSpace(page) > PageLayout::rowOffsetSize + 16;
}

std::vector<quint32> pagesWithRoom(PageStore& store, const std::vector<quint32>& pages) {
    std::vector<quint32> result;
    for (quint32 p : pages)
        if (hasRoom(store.page(p)))
            result.push_back(p);
    return result;
}

void appendName(QByteArray& out, const QString& name) {
    QByteArray encoded;
    encodeText(name, encoded);
    QByteArray length(jet4Layout.columnNameLengthSize(), '\0');
    putLe16(length, 0, quint32(encoded.size()));
    out.append(length).append(encoded);
}

QByteArray columnBlock(const ColumnLayout& column) {
    const PageLayout& l = jet4Layout;
    QByteArray block(l.columnEntrySize(), '\0');
    block[PageLayout::columnTypeAt] = char(int(column.type));
    putLe32(block, PageLayout::columnTableNumberAt, PageLayout::tableNumberMagic);
    putLe16(block, l.columnNumberAt(), quint32(column.number));
    putLe16(block, l.columnVarIndexAt(), quint32(column.varIndex));
    putLe16(block, PageLayout::columnIndexAt, quint32(column.number));
    putLe16(block, PageLayout::columnSortOrderAt, PageLayout::generalSortOrder);
    block[l.columnFlagsAt()] =
        char(PageLayout::columnUpdatableFlag | (column.fixed ? PageLayout::columnFixedFlag : 0));
    putLe16(block, l.columnFixedOffsetAt(), quint32(column.fixed ? column.fixedOffset : 0));
    putLe16(block, l.columnLengthAt(), quint32(column.length));
    return block;
}

QByteArray tableDefinition(const TableLayout& table, int rowCount, quint32 ownedMap,
                           quint32 freeMap,
                           const std::map<int, std::pair<quint32, quint32>>& longMaps) {
    const PageLayout& l = jet4Layout;
    const int columnCount = int(table.columns.size());
    QByteArray def(l.tdefRealIndexEntries(), '\0');
    def[0] = char(PageLayout::tableDefinitionPageType);
    def[1] = char(PageLayout::pageMarker);
    putLe32(def, PageLayout::tdefTableNumber, PageLayout::tableNumberMagic);
    putLe32(def, l.tdefRowCount(), quint32(rowCount));
    def[PageLayout::tdefAutoNumberEnabled] = 0x01;
    def[l.tdefTableType()] =
        char(table.system ? PageLayout::systemTableType : PageLayout::userTableType);
    putLe16(def, l.tdefMaxColumns(), quint32(columnCount));
    putLe16(def, l.tdefVarColumns(), quint32(table.variableColumnCount));
    putLe16(def, l.tdefColumnCount(), quint32(columnCount));
    putLe32(def, l.tdefUsageMap(), ownedMap);
    putLe32(def, l.tdefFreeSpaceMap(), freeMap);

    for (const ColumnLayout& column : table.columns)
        def.append(columnBlock(column));
    for (const ColumnLayout& column : table.columns)
        appendName(def, column.name);
    for (const auto& [number, maps] : longMaps) {
        QByteArray entry(PageLayout::longValueMapEntrySize, '\0');
        putLe16(entry, 0, quint32(number));
        putLe32(entry, 2, maps.first);
        putLe32(entry, 6, maps.second);
        def.append(entry);
    }
    QByteArray end(2, '\0');
    putLe16(end, 0, PageLayout::longValueMapsEnd);
    def.append(end);

    if (def.size() > l.pageSize)
        throw Error(Error::Kind::Format,
                    QStringLiteral("表“%1”的列太多或列名太长，表定义放不进一页。")
                        .arg(table.name)
                        .toStdString());
    putLe32(def, PageLayout::tdefLength, quint32(def.size()));
    // Access counts a definition page's free space 8 bytes short.
    putLe16(def, PageLayout::freeSpaceOffset, quint32(l.pageSize - def.size() - 8));
    def.append(QByteArray(l.pageSize - def.size(), '\0'));
    return def;
}

} // namespace

TableLayout layoutTable(const QString& name, bool system, const std::vector<ColumnSpec>& columns) {
    TableLayout table;
    table.name = name;
    table.system = system;
    int variableBefore = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& wanted = columns[i];
        ColumnLayout column;
        column.name = wanted.name;
        column.type = wanted.type;
        column.number = int(i);
        switch (wanted.type) {
        case ColumnType::LongInteger:
            column.length = 4;
            break;
        case ColumnType::Integer:
            column.length = 2;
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
            column.length = 2 * wanted.characters;
            break;
        case ColumnType::Binary:
            column.fixed = false;
            column.length = wanted.characters;
            break;
        case ColumnType::Memo:
        case ColumnType::OleObject:
            column.fixed = false;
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
        if (column.fixed) {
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

void writeTable(PageStore& store, quint32 definitionPage, const TableLayout& table,
                const std::vector<std::vector<Value>>& rows) {
    std::map<int, LongValueColumn> longColumns;
    for (const ColumnLayout& column : table.columns)
        if (column.isLongValue())
            longColumns[column.number];

    std::vector<QByteArray> encoded;
    encoded.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        encoded.push_back(encodeRow(store, table, longColumns, rows[i], int(i)));

    std::vector<quint32> dataPages;
    dataPages.push_back(store.allocate());
    initDataPage(store.page(dataPages.back()), definitionPage);
    for (const QByteArray& row : encoded) {
        if (!dataPageFits(store.page(dataPages.back()), int(row.size()))) {
            dataPages.push_back(store.allocate());
            initDataPage(store.page(dataPages.back()), definitionPage);
        }
        dataPageAddRow(store.page(dataPages.back()), row);
    }

    UsageMapPages maps(store);
    const quint32 ownedMap = maps.add(usageMapRow(dataPages, store));
    const quint32 freeMap = maps.add(usageMapRow(pagesWithRoom(store, dataPages), store));
    std::map<int, std::pair<quint32, quint32>> longMaps;
    for (auto& [number, column] : longColumns) {
        const quint32 owned = maps.add(usageMapRow(column.pages, store));
        const quint32 free = maps.add(usageMapRow(pagesWithRoom(store, column.pages), store));
        longMaps[number] = {owned, free};
    }

    store.page(definitionPage) =
        tableDefinition(table, int(rows.size()), ownedMap, freeMap, longMaps);
}

} // namespace jet::writer
