/*
 * Finds tokens that no backslash escapes and resolves backslash escapes, both in one pass from
 * left to right, so a backslash claims just the character after it.
 */
#include "gift_text.h"

namespace authoring {

int findUnescaped(const QString& text, const QString& token, int from) {
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            // In \\= the first backslash uses up the second, so the = counts as unescaped.
            ++i;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(token))
            return i;
    }
    return -1;
}

QString unescapeGift(const QString& text) {
    static const QString escapable = QStringLiteral("~=#{}:\\");
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (escapable.contains(next)) {
                out += next;
                ++i;
                continue;
            }
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace authoring
