#pragma once

namespace dataset {

// Position and BOF/EOF flags over a fixed number of rows, moved the way the
// window code expects of a client-side dataset cursor.
class Cursor {
public:
    // The state of a query that was never opened: no row, both flags clear.
    Cursor() = default;

    // Opening puts the cursor on the first row as going to the first row does.
    void open(int rowCount);
    // After a close or a failed open: no row, both flags set.
    void close();

    // Row 1; BOF set, EOF set only when there are no rows.
    void first();
    // Moves by `distance` rows and returns how many rows it actually moved
    // (negative backwards). Does nothing when distance is 0, or when moving
    // forwards with EOF set, or backwards with BOF set. Otherwise clears both
    // flags and moves; running past the last row sets EOF and stays on it,
    // running before the first row sets BOF and stays on it.
    int moveBy(int distance);

    // A row was added at `index` and becomes the current row.
    void rowInsertedAt(int index);

    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    int rowCount() const { return rowCount_; }
    int current() const { return current_; } // 0-based, -1 when there is no row

private:
    int rowCount_ = 0;
    int current_ = -1;
    bool bof_ = false;
    bool eof_ = false;
};

} // namespace dataset
