#pragma once

// The text rules of GIFT: escapes and the stem formats.

#include <QString>

namespace authoring {

// Position of the first `token` at or after `from` that no backslash escapes; -1 when none.
int findUnescaped(const QString& text, const QString& token, int from = 0);

// Resolves \~ \= \# \{ \} \: \\ and \n; any other backslash stays as written.
QString unescapeGift(const QString& text);

// An [html] stem as plain lines: <pre> blocks become ``` fenced code, <br>
// and block ends break lines, other tags go, entities are decoded.
QString htmlToPlainLines(const QString& html);

} // namespace authoring
