#pragma once

// The integer column types: which types hold integers, how many bytes a value
// takes in a row, and the values each can hold.

#include "value.h"

#include <QtGlobal>
#include <limits>

namespace jet {

// 0 for a type that is not an integer.
constexpr int integerColumnWidth(ColumnType type) {
    switch (type) {
    case ColumnType::Byte:
        return 1;
    case ColumnType::Integer:
        return 2;
    case ColumnType::LongInteger:
        return 4;
    default:
        return 0;
    }
}

constexpr bool isIntegerColumn(ColumnType type) {
    return integerColumnWidth(type) > 0;
}

// Byte is unsigned; Integer and Long Integer are signed.
constexpr qint64 integerColumnLowest(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return std::numeric_limits<qint16>::min();
    case ColumnType::LongInteger:
        return std::numeric_limits<qint32>::min();
    default:
        return 0;
    }
}

constexpr qint64 integerColumnHighest(ColumnType type) {
    switch (type) {
    case ColumnType::Byte:
        return std::numeric_limits<quint8>::max();
    case ColumnType::Integer:
        return std::numeric_limits<qint16>::max();
    case ColumnType::LongInteger:
        return std::numeric_limits<qint32>::max();
    default:
        return -1;
    }
}

constexpr bool fitsIntegerColumn(ColumnType type, qint64 value) {
    return value >= integerColumnLowest(type) && value <= integerColumnHighest(type);
}

} // namespace jet
