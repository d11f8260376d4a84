#include "console.h"

#include <cstdio>

namespace bank {

void printOut(const QString& line) {
    writeOut(line.toUtf8() + '\n');
}

void printErr(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace bank
