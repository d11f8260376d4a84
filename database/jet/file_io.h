#pragma once

#include <QString>
#include <QtGlobal>

// The few file operations the engine needs, on plain descriptors, the same on
// every system: positioned reads and writes, flushing to the disk, and what a
// journal beside the database needs (exclusive creation, removal, flushing a
// folder's entries).
namespace jet::detail::fileio {

// Opens an existing file; -1 on failure. A file without any write permission
// bit is not opened for writing, even where the system would allow it.
int openExisting(const QString& path, bool write);
// Creates a new file for writing; -1 when it exists already or cannot be made.
int createNew(const QString& path);
void close(int fd);

// Reads up to `length` bytes; returns the bytes read (fewer at the end of the
// file) or -1.
qint64 readAt(int fd, char* data, qint64 length, qint64 offset);
// Writes all `length` bytes; returns the bytes written or -1.
qint64 writeAt(int fd, const char* data, qint64 length, qint64 offset);
bool sync(int fd); // the file's data on the disk
qint64 size(int fd);
bool truncate(int fd, qint64 length);

bool remove(const QString& path);
// Makes the creation or removal of a file in `folder` last through a power
// loss. Where the system offers no such call (Windows), a file flush covers it.
bool syncFolder(const QString& folder);

} // namespace jet::detail::fileio
