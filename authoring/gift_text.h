#pragma once

// The escapes of GIFT.

#include <QString>

namespace authoring {

// Position of the first `token` at or after `from` that no backslash escapes; -1 when none.
int findUnescaped(const QString& text, const QString& token, int from = 0);

// Resolves \~ \= \# \{ \} \: \\ and \n; any other backslash stays as written.
QString unescapeGift(const QString& text);

} // namespace authoring
