/*
 * Builds the bytes of one new Jet 4 row. The setters store each value in its own area and set its
 * bit in the null mask; assemble() then joins the areas, and only there are the variable columns'
 * offsets known.
 */
#include "row_format.h"

#include "byte_order.h"

namespace jet::detail {

StoredRow::StoredRow(int columnCount, int fixedAreaSize, int variableColumnCount)
    : columnCount_(columnCount), fixed_(fixedAreaSize, '\0'),
      variable_(size_t(variableColumnCount)), nullMask_((columnCount + 7) / 8, '\0') {}

void StoredRow::markPresent(int columnNumber) {
    nullMask_[columnNumber / 8] =
        char(uchar(nullMask_[columnNumber / 8]) | (1u << (columnNumber % 8)));
}

void StoredRow::setFixed(int columnNumber, int fixedOffset, const QByteArray& bytes) {
    // Overwrites bytes of the zero-filled area; the value must fit inside it, or the area would
    // grow and shift the variable data.
    fixed_.replace(fixedOffset, bytes.size(), bytes);
    markPresent(columnNumber);
}

void StoredRow::setVariable(int columnNumber, int varIndex, const QByteArray& bytes) {
    variable_[size_t(varIndex)] = bytes;
    markPresent(columnNumber);
}

void StoredRow::setBoolean(int columnNumber, bool value) {
    if (value)
        markPresent(columnNumber);
}

QByteArray StoredRow::assemble() const {
    QByteArray row(2, '\0');
    putLe16(row, 0, quint32(columnCount_));
    row.append(fixed_);
    std::vector<int> starts;
    for (const QByteArray& part : variable_) {
        starts.push_back(int(row.size()));
        row.append(part);
    }
    const int variableCount = int(variable_.size());
    if (variableCount > 0) {
        // Two more entries than columns, for the data end and the count. With a 4-byte fixed area
        // and values of 3 and 5 bytes, the entries are 14, 9, 6, 2.
        QByteArray offsets(2 * (variableCount + 2), '\0');
        int at = 0;
        putLe16(offsets, at, quint32(row.size()));
        at += 2;
        for (int i = variableCount - 1; i >= 0; --i, at += 2)
            putLe16(offsets, at, quint32(starts[size_t(i)]));
        putLe16(offsets, at, quint32(variableCount));
        row.append(offsets);
    }
    row.append(nullMask_);
    return row;
}

} // namespace jet::detail
