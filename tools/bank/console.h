#pragma once

#include <QByteArray>
#include <QString>

namespace bank {

// Everything the tool prints is UTF-8.
void printOut(const QString& line); // one line on stdout
void printErr(const QString& line); // one line on stderr
void writeOut(const QByteArray& bytes);

} // namespace bank
