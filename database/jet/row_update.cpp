/*
 * Builds and edits single rows as raw bytes, either inside a data page or as a new byte array for
 * the caller to store. The edits locate things from both ends of the row: the column count at the
 * start, then the null mask, the variable column count and the offset table back from the end.
 * Sizes read from the row are checked against its length before they are used as positions. A
 * failed check throws before a page byte has changed, and the functions that return a row leave
 * their input as it was.
 */
#include "row_update.h"

#include "byte_order.h"
#include "data_page.h"
#include "error.h"
#include "integer_columns.h"
#include "page_file.h"
#include "row_format.h"
#include "table_definition.h"
#include "text_codec.h"

namespace jet::detail {

namespace {

// The message says that the database file is unchanged, so call this only before the first byte is
// written.
[[noreturn]] void refuse(const char* what) {
    throw Error(Error::Kind::Refused,
                std::string("无法在原位写入：") + what + "，数据库文件未作任何改动。");
}

// Gives the furthest end of a fixed column: 4 bytes at offset 0 and 2 bytes at offset 4 give 6.
// Without fixed columns the result is 0.
int fixedAreaEnd(const StoredTable& table) {
    int end = 0;
    for (const StoredColumn& c : table.columns)
        if (c.isFixed())
            end = std::max(end, c.fixedOffset + c.length);
    return end;
}

} // namespace

// Takes 64 bits so that rowWithValues can test a value before narrowing it to 32.
void checkFitsColumn(const StoredColumn& column, qint64 value) {
    if (!fitsIntegerColumn(column.type(), value))
        refuse(column.type() == ColumnType::Byte ? "数值超出字节型列的范围"
                                                 : "数值超出整型列的范围");
}

void setIntegerInRow(DataPage& page, int slotIndex, const StoredTable& table,
                     const StoredColumn& column, std::optional<qint32> value) {
    const PageLayout& layout = table.layout;
    // The stored length must equal the type's width, or the write would leave part of the old
    // value or run into the next column.
    const int width = integerColumnWidth(column.type());
    if (width == 0 || !column.isFixed() || column.length != width)
        refuse("该列不是整数列");
    if (value)
        checkFitsColumn(column, *value);

    const DataPage::Slot slot = page.slot(slotIndex);
    if (slot.deleted || slot.overflow)
        refuse("该行已删除或已移到别处");
    QByteArray& b = page.bytes();
    const int countSize = layout.rowColumnCountSize();
    const int length = slot.length();
    if (length < countSize + 1)
        refuse("行的长度不符合格式");
    // The row's own column count sizes the mask, since a row may hold fewer columns than the table
    // defines. Ten columns take (10 + 7) / 8 = 2 mask bytes.
    const int rowColumns = int(layout.jet4 ? le16(b, slot.start) : quint8(b[slot.start]));
    const int maskSize = (rowColumns + 7) / 8;
    if (column.number >= rowColumns)
        refuse("存储的行不包含该列");
    if (countSize + maskSize > length)
        refuse("行的空值位图不在行内");

    // The fixed area ends where the variable data begins (first entry of the
    // variable offset table, or the end-of-data entry when there is none).
    int rowVarColumns = 0;
    int fixedEnd = length - maskSize;
    if (table.varColumns > 0) {
        if (!layout.jet4)
            refuse("不支持 Jet 3 格式的写入");
        if (countSize + maskSize + 2 > length)
            refuse("行的变长列表不在行内");
        rowVarColumns = int(le16(b, slot.end - maskSize - 2));
        // The count takes 2 bytes and each offset 2, with one extra offset for the end of the
        // data: 3 variable columns take 2 + 2 * 4 = 10 bytes.
        const int tableBytes = 2 + 2 * (rowVarColumns + 1);
        if (countSize + maskSize + tableBytes > length)
            refuse("行的变长列表不在行内");
        fixedEnd = int(le16(b, slot.end - maskSize - 4));
        if (fixedEnd > length - maskSize - tableBytes)
            refuse("行的变长数据位置不符");
    }
    if (rowVarColumns > rowColumns)
        refuse("行的列数不符");

    // Readers take the fixed columns in column-number order, as many as the
    // row has fixed columns; the column must be among them.
    int fixedRank = 0;
    // The column is recognised by its address, so `column` must be an element of table.columns. A
    // copy would match nothing, and all fixed columns would be counted.
    for (const StoredColumn& c : table.columns) {
        if (&c == &column)
            break;
        if (c.isFixed())
            ++fixedRank;
    }
    // A row of 5 columns, 2 of them variable, has 3 fixed ones, so ranks 0 to 2 pass.
    if (fixedRank >= rowColumns - rowVarColumns)
        refuse("存储的行不包含该列");
    // fixedOffset counts from the end of the column count, whereas `at` and fixedEnd count from
    // the row start.
    const int at = countSize + column.fixedOffset;
    if (at + width > fixedEnd)
        refuse("列值不在行的定长区之内");

    // This is the first change to the page, so every refusal has to stay above it. Null stores
    // zeros, and the cast keeps the bit pattern of a negative number: -1 becomes 0xffffffff.
    putLe(b, slot.start + at, width, quint32(value.value_or(0)));
    // Column 10 has its bit in mask byte 1, with the value 1 << 2 = 0x04.
    const int maskByte = slot.end - maskSize + column.number / 8;
    const char bit = char(1 << (column.number % 8));
    b[maskByte] = value ? char(b[maskByte] | bit) : char(b[maskByte] & ~bit);
}

QByteArray textColumnBytes(const StoredColumn& column, const QString& text) {
    QByteArray bytes;
    if (column.type() != ColumnType::Text || !encodeJet4Text(text, bytes))
        refuse("该列不是文本列");
    // The limit counts encoded bytes, not characters: a length of 100 holds 50 UTF-16 units, less
    // when the encoder adds its 3-byte prefix.
    if (bytes.size() > column.length)
        refuse("文本比列的长度长");
    return bytes;
}

QByteArray rowWithValues(const StoredTable& table, const std::map<int, Value>& values) {
    const PageLayout& layout = table.layout;
    if (!layout.jet4)
        refuse("不支持在 Jet 3 格式的表中添加行");
    // The fixed area reaches the furthest fixed column even when that column gets no value, so
    // every fixed offset in the definition lies inside it.
    StoredRow row(table.maxColumns, fixedAreaEnd(table), table.varColumns);
    for (const auto& [number, value] : values) {
        const StoredColumn* column = nullptr;
        for (const StoredColumn& c : table.columns)
            if (c.number == number)
                column = &c;
        if (!column)
            refuse("表中没有这一列");
        // The column has been looked up by now, so Null is refused for an unknown number but
        // accepted for a column type that cannot be written here.
        if (value.isNull())
            continue;
        // An empty text goes through here as zero bytes marked not Null. Text in a fixed column
        // falls through to the refusal below.
        if (column->type() == ColumnType::Text && value.kind() == Value::Kind::Text &&
            !column->isFixed()) {
            row.setVariable(column->number, column->varIndex,
                            textColumnBytes(*column, value.toText()));
            continue;
        }
        const int width = integerColumnWidth(column->type());
        if (width == 0 || !column->isFixed() || column->length != width ||
            value.kind() != Value::Kind::Integer)
            refuse("该列不是整数列");
        // The range check must come before the cast to qint32 below, which would drop the upper
        // bits.
        checkFitsColumn(*column, value.toInteger());
        QByteArray bytes(width, '\0');
        putLe(bytes, 0, width, quint32(qint32(value.toInteger())));
        row.setFixed(column->number, column->fixedOffset, bytes);
    }
    return row.assemble();
}

QByteArray rowWithVariable(const QByteArray& row, const StoredTable& table,
                           const StoredColumn& column, const std::optional<QByteArray>& bytes) {
    const PageLayout& layout = table.layout;
    if (!layout.jet4)
        refuse("不支持 Jet 3 格式的写入");
    if (column.isFixed())
        refuse("该列不是变长列");
    const int countSize = layout.rowColumnCountSize();
    const int length = int(row.size());
    if (length < countSize + 3)
        refuse("行的长度不符合格式");
    const int rowColumns = int(le16(row, 0));
    const int maskSize = (rowColumns + 7) / 8;
    if (column.number >= rowColumns || countSize + maskSize + 2 > length)
        refuse("存储的行不包含该列");
    const int varCount = int(le16(row, length - maskSize - 2));
    // With 40 bytes, 10 columns and 2 variable ones, the mask takes the last 2 bytes, the count is
    // at 36 and the offset table starts at 40 - 2 - 2 - 6 = 30.
    const int tableAt = length - maskSize - 2 - 2 * (varCount + 1);
    if (column.varIndex >= varCount || tableAt < countSize)
        refuse("存储的行不包含该列");
    // The start of each variable column, then the end of the variable data.
    std::vector<int> starts;
    // Reading backwards from the count puts the starts in varIndex order, with the end of the data
    // last.
    for (int j = 0; j <= varCount; ++j)
        starts.push_back(int(le16(row, length - maskSize - 4 - 2 * j)));
    // Offsets that stay in bounds and never fall keep the lengths computed below from being
    // negative. Equal neighbours are columns without bytes.
    for (int j = 0; j <= varCount; ++j)
        if (starts[size_t(j)] < countSize || starts[size_t(j)] > tableAt ||
            (j > 0 && starts[size_t(j)] < starts[size_t(j - 1)]))
            refuse("行的变长列表不符合格式");

    QByteArray result = row.left(starts.front());
    std::vector<int> newStarts;
    for (int j = 0; j < varCount; ++j) {
        // Starts are taken from the growing result, so later columns shift by themselves: 10, 14,
        // 20 become 10, 16, 22 when column 0 grows from 4 to 6 bytes.
        newStarts.push_back(int(result.size()));
        if (j == column.varIndex)
            result += bytes.value_or(QByteArray());
        else
            result += row.mid(starts[size_t(j)], starts[size_t(j + 1)] - starts[size_t(j)]);
    }
    newStarts.push_back(int(result.size()));
    const auto appendLe16 = [&](int v) { result.append(char(v & 0xff)).append(char(v >> 8)); };
    // Written from the end of the data down to column 0, the reverse of newStarts, to match the
    // order in which the offsets are read above.
    for (int j = varCount; j >= 0; --j)
        appendLe16(newStarts[size_t(j)]);
    appendLe16(varCount);
    // Null and an empty value both take zero bytes in the variable data; only this bit tells them
    // apart.
    QByteArray mask = row.right(maskSize);
    const char bit = char(1 << (column.number % 8));
    const int maskAt = column.number / 8;
    mask[maskAt] = bytes ? char(mask[maskAt] | bit) : char(mask[maskAt] & ~bit);
    result += mask;
    return result;
}

} // namespace jet::detail
