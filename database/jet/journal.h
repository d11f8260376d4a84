#pragma once

// The rollback journal: how a write that changes several pages of the
// database leaves the file with all of its changes or none of them, whenever
// the process is killed or the machine loses power.
//
// Before the first page of the file changes, the journal "<file>-journal" is
// written beside it: a header (format, page size, the file's length, the
// number of pages, a SHA-256 of everything) and, for each page, its bytes as
// the file stores them before and after the write. The journal is flushed to
// the disk and so is the folder's entry for it. Then the pages are written
// and flushed, and last the journal is removed (the folder flushed again).
// The write counts as done only once the journal is gone.
//
// Whoever finds a journal while holding the exclusive lock (writers always;
// readers that see one take that lock first) puts the file back before
// reading or writing it:
// - A complete journal (its checksum holds) whose pages the file holds
//   either before or after the write, 512-byte sector by sector: the before
//   images go back, the file gets its old length, the file is flushed, the
//   journal is removed. Doing this twice is harmless, so a crash while
//   rolling back is rolled back again.
// - A journal that is short or whose checksum fails cannot have been
//   complete when it was flushed, so no page of the file had been touched
//   yet (pages are written only after the whole journal is on the disk):
//   it is removed and the file left as it is.
// - A complete journal whose before and after images do not match the file
//   belongs to another file (the database was replaced after a crash): the
//   images could only damage it, so the journal is removed and the file left
//   as it is.
// A power loss can tear a page write only at sector boundaries, which is
// what the sector-wise comparison allows for; a killed process leaves every
// page write whole.

#include <QByteArray>
#include <QString>
#include <vector>

namespace jet::detail {

class PageFile;

// One page of a write, as the file stores it before and after the write.
// A page the write adds after the end of the file has no `before`.
struct PageImages {
    quint32 number = 0;
    QByteArray before;
    QByteArray after;
};

QString journalPath(const QString& databasePath);
// Whether a journal file lies beside the database (only a file counts).
bool journalExists(const QString& databasePath);

// Writes and flushes the journal of a write to a file now `fileLength` bytes
// long. Throws jet::Error(Refused) when the journal cannot be made (a journal
// is there already, read-only folder, disk full); none is left behind then.
void writeJournal(const QString& databasePath, int pageSize, qint64 fileLength,
                  const std::vector<PageImages>& pages);

// Removes the journal and flushes the folder: the write it covers is final.
// False when the journal could not be removed.
bool removeJournal(const QString& databasePath);

// Deals with the journal beside the file, if any, as described above. The
// caller holds the exclusive lock on `file`, opened for writing. Returns
// false when a journal is still there (it could not be removed; the file is
// sound all the same). Throws jet::Error(File) when the journal cannot be
// read or the pages cannot be put back; the journal then stays for the next
// attempt.
bool recoverFromJournal(PageFile& file, const QString& databasePath);

} // namespace jet::detail
