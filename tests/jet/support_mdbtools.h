#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

class QTemporaryDir;

// Helpers for the engine tests: the shared sample files, the command-line
// tools of mdbtools as an independent reading, and file copies.
namespace support {

// Path of a file in the shared test data folder; empty when it is absent.
QString sharedFile(const QString& name);

// True when the mdbtools command-line tools can be run.
bool haveMdbTools();

// Runs an mdbtools program and returns its standard output; fails the
// current test (returns an empty array) when it does not exit with 0.
QByteArray runTool(const QString& program, const QStringList& arguments);

QStringList mdbTables(const QString& path);

// One JSON object per row, as mdb-json prints them (dates as
// "yyyy-MM-dd HH:mm:ss"); columns holding Null or an empty value are absent.
std::vector<QJsonObject> mdbJsonRows(const QString& path, const QString& table);

// A writable copy of `source` inside `dir`.
QString copyInto(const QTemporaryDir& dir, const QString& source, const QString& name);

QByteArray fileBytes(const QString& path);

// Offsets of the bytes that differ between two equally long byte arrays.
std::vector<qint64> differingOffsets(const QByteArray& a, const QByteArray& b);

} // namespace support
