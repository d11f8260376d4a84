#pragma once

// A row in the Jet 4 row format: the column count (2), the fixed area, the
// variable data, then (when the table has variable columns) the offset table
// - end of the variable data, the start of each variable column from the last
// to the first, their count - and last the null mask, one bit per column
// number, set for a value that is not Null. Offsets count from the row start.

#include <QByteArray>
#include <vector>

namespace jet::detail {

class StoredRow {
public:
    StoredRow(int columnCount, int fixedAreaSize, int variableColumnCount);

    // Places a column's bytes and marks it as not Null.
    void setFixed(int columnNumber, int fixedOffset, const QByteArray& bytes);
    void setVariable(int columnNumber, int varIndex, const QByteArray& bytes);
    // A Yes/No value lives in the null mask alone: its bit is the value.
    void setBoolean(int columnNumber, bool value);

    QByteArray assemble() const;

private:
    void markPresent(int columnNumber);

    int columnCount_;
    QByteArray fixed_;
    std::vector<QByteArray> variable_;
    QByteArray nullMask_;
};

} // namespace jet::detail
