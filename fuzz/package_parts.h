#pragma once

// The parts of a package a fuzz target zips itself, taken from one input:
// the parts in order, separated by two zero bytes.

#include <QByteArray>
#include <QList>
#include <vector>

namespace fuzzing {

// `bytes` cut into `count` parts where two zero bytes stand; missing parts are empty.
inline std::vector<QByteArray> partsOf(const QByteArray& bytes, int count) {
    std::vector<QByteArray> parts(size_t(count > 0 ? count : 1));
    size_t filled = 0;
    for (const QByteArray& piece : bytes.split('\0')) {
        if (piece.isEmpty() && filled + 1 < parts.size()) {
            ++filled; // two zero bytes: the next part
            continue;
        }
        QByteArray& into = parts[filled];
        if (!into.isEmpty())
            into += '\0';
        into += piece;
    }
    return parts;
}

} // namespace fuzzing
