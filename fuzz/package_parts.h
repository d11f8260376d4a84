#pragma once

// The file a package target (.docx, .xlsx) reads, from one input: the
// input's first byte picks whether the rest is the whole file or the parts
// of a package the target zips itself, in order, separated by two zero bytes.

#include "source_invariants.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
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

// The file to read: the input after its first byte as it is when that byte
// is even; when it is odd, the package `zip` makes of those bytes' `count`
// parts (it throws std::runtime_error when it cannot write one).
template <typename Zip>
QByteArray packageInput(const uint8_t* data, size_t size, int count, Zip zip) {
    const QByteArray rest = QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    if ((data[0] & 1) == 0)
        return rest;
    try {
        return zip(partsOf(rest, count));
    } catch (const std::runtime_error&) {
        finding("the scratch zip cannot be written");
    }
}

} // namespace fuzzing
