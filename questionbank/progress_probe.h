#pragma once

// Whether the program can keep a pupil's practice progress in a bank, found
// out by doing it: on a private copy of the bank file, connected as the
// program connects, the progress saved as a practice saves it, twice with
// different numbers (the first save may have to add the row, the second
// changes it in place as every later practice does), and read back after
// each save. The bank itself is only read, once, to copy it.

#include <QString>

namespace questionbank {

struct ProgressProbe {
    enum class Step {
        None,      // nothing failed: both saves read back as saved
        Open,      // connecting, or reading the progress table before saving
        AddRow,    // the first save, which adds the row to the empty table
        ChangeRow, // a save into the stored row
        ReadBack,  // reading a saved number back: unreadable, or another value
    };
    Step failedAt = Step::None;
    // Why, in one line of the layers' own words; empty when nothing failed.
    QString reason;
    // Whether the copy opened for writing, as the bank file would: the copy
    // can be written exactly when this user can write the bank file.
    bool writable = true;

    bool saves() const { return failedAt == Step::None; }
};

// Tries the progress save on a copy of `bankFile` in a temporary folder of
// its own, removed on every path. Throws BankNotCopied when the copy cannot
// be made.
ProgressProbe probeProgressSave(const QString& bankFile, const QString& password);

} // namespace questionbank
