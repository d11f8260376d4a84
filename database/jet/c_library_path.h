#pragma once

#include <QByteArray>
#include <QString>

namespace jet::detail {

// The path of an existing file in the form a C library's fopen() takes: the
// file name encoding on Linux; on Windows the ANSI code page, through the
// file's short (8.3) name where a character of the path has no place in that
// code page. Empty when the file cannot be named that way.
QByteArray cLibraryPath(const QString& path);

} // namespace jet::detail
