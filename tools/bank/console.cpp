/*
 * Converts lines to UTF-8, adds the line break, and passes the bytes to writeUtf8, which picks the
 * route and flushes.
 */
#include "console.h"

#include "console_stream.h"

namespace bank {

void printOut(const QString& line) {
    writeOut(line.toUtf8() + '\n');
}

void printErr(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    writeUtf8(Stream::Err, bytes.constData(), std::size_t(bytes.size()));
}

void writeOut(const QByteArray& bytes) {
    writeUtf8(Stream::Out, bytes.constData(), std::size_t(bytes.size()));
}

} // namespace bank
