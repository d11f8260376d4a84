#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// Writes the whole file through a temporary name (QSaveFile); throws ToolError.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Writes a new file straight, without waiting for the disk: for many files
// in a row, followed by one syncFolder(). Throws ToolError.
void writeFileUnsynced(const QString& path, const QByteArray& bytes);

// Waits until everything written into the folder is on the disk (Linux: the
// whole file system at once; elsewhere the system writes it out in its own time).
void syncFolder(const QString& folder);

// Reads a whole file; throws ToolError.
QByteArray readWholeFile(const QString& path);

// "0001.png" ... "9999.png", "10000.png".
QString pictureFileName(int number);

} // namespace bank
