#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// Writes the whole file through a temporary name (QSaveFile); throws ToolError.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Reads a whole file; throws ToolError.
QByteArray readWholeFile(const QString& path);

// "0001.png" ... "9999.png", "10000.png".
QString pictureFileName(int number);

} // namespace bank
