#include "gift_text.h"

#include <QRegularExpression>

namespace authoring {

int findUnescaped(const QString& text, const QString& token, int from) {
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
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

namespace {

QString decodeEntities(QString text) {
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    int last = 0;
    QRegularExpressionMatchIterator it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        out += ok && code > 0 && code <= 0x10FFFF
                   ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1)
                   : m.captured(0);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    out.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&#39;"), QLatin1String("'"));
    out.replace(QLatin1String("&apos;"), QLatin1String("'"));
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QString stripTags(const QString& text) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString out = text;
    return out.remove(tag);
}

// Text outside <pre>: whitespace as in HTML, line breaks only where a tag makes one.
QString flowText(const QString& html) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression breaks(
        QStringLiteral("<br\\s*/?>|</p>|</div>|</li>|</h[1-6]>|</tr>"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    text.replace(blanks, QStringLiteral(" "));
    text.replace(breaks, QStringLiteral("\n"));
    return decodeEntities(stripTags(text));
}

} // namespace

QString htmlToPlainLines(const QString& html) {
    static const QRegularExpression pre(QStringLiteral("<pre[^>]*>(.*?)</pre>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    QString out;
    int last = 0;
    QRegularExpressionMatchIterator it = pre.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += flowText(html.mid(last, m.capturedStart() - last));
        QString code = decodeEntities(stripTags(m.captured(1)));
        while (code.startsWith(QLatin1Char('\n')))
            code.remove(0, 1);
        while (code.endsWith(QLatin1Char('\n')))
            code.chop(1);
        out += QStringLiteral("\n```\n") + code + QStringLiteral("\n```\n");
        last = m.capturedEnd();
    }
    out += flowText(html.mid(last));
    return out;
}

} // namespace authoring
