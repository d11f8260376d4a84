#pragma once

// Index keys of column values, in ascending order, as Jet 4 compares them:
// byte by byte. A key of several columns is the keys of its columns one after
// the other.

#include "value.h"

#include <QByteArray>
#include <optional>

namespace jet::detail {

// The key of one column's value: Null, Byte, Integer, Long Integer or Text.
// Text is keyed in the General sort order, which this supports for the
// printable ASCII characters other than ' and -; nullopt for a value that
// cannot be keyed here (another type, a kind that does not fit the column, a
// text with another character). A descending column's key is the ascending
// one with its flag byte changed and its value bytes inverted; a text
// value's inverted bytes get one more end byte, as Jet writes them.
std::optional<QByteArray> columnKey(ColumnType type, const Value& value, bool ascending = true);

// The value of a Byte, Integer or Long Integer column's key (`width` 1, 2 or 4
// bytes) starting at `at`, ascending or descending; no value for Null.
// Throws jet::Error(Format) for bytes that are not such a key.
std::optional<qint32> integerFromKey(const QByteArray& key, int at, int width, bool ascending);

// True when every character of `text` has a General sort code here.
bool hasGeneralSortCodes(const QString& text);

} // namespace jet::detail
