/*
 * Works by arithmetic on a row count alone and never sees the rows. open() stores the count and
 * goes to the first row, moveBy() clamps the target to the valid range, and rowInsertedAt()
 * follows an insertion made by the caller.
 */
#include "cursor.h"

#include <QtGlobal>

namespace dataset {

void Cursor::open(int rowCount) {
    rowCount_ = qMax(0, rowCount);
    first();
}

void Cursor::close() {
    rowCount_ = 0;
    current_ = -1;
    bof_ = true;
    eof_ = true;
}

void Cursor::first() {
    current_ = rowCount_ > 0 ? 0 : -1;
    bof_ = true;
    eof_ = rowCount_ == 0;
}

int Cursor::moveBy(int distance) {
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    bof_ = false;
    eof_ = false;
    if (rowCount_ == 0) {
        // Nothing to step onto in either direction.
        bof_ = true;
        eof_ = true;
        return 0;
    }
    const qint64 from = current_ < 0 ? 0 : current_;
    qint64 target = from + qint64(distance);
    // Reaching the last row leaves EOF clear: with 5 rows, moveBy(1) from 3 returns 1; the next
    // one clamps 5 to 4, returns 0 and sets EOF.
    if (target > rowCount_ - 1) {
        target = rowCount_ - 1;
        eof_ = true;
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    current_ = int(target);
    return int(target - from);
}

void Cursor::rowInsertedAt(int index) {
    ++rowCount_;
    current_ = qBound(0, index, rowCount_ - 1);
    bof_ = false;
    eof_ = false;
}

} // namespace dataset
