#pragma once

#include <QString>
#include <optional>

namespace rtl {

// Integer conversion of a field's text: optional leading blanks, an optional
// sign, decimal digits (or a hexadecimal form after "$", "x" or "0x") whose
// value fits a signed 32-bit integer. Anything else does not convert.
std::optional<qint32> strToInt(const QString& text);

// Conversion with a default for a text that does not convert.
qint32 strToIntDef(const QString& text, qint32 fallback);

// Removes leading and trailing blanks and control characters.
QString trim(const QString& text);

} // namespace rtl
