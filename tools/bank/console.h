#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// Everything the tool prints is UTF-8 text; a Windows console gets it as
// wide text (console_stream.h).
void printOut(const QString& line); // one line on stdout
void printErr(const QString& line); // one line on stderr
void writeOut(const QByteArray& bytes);

} // namespace bank
