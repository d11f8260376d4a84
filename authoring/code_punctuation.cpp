/*
 * Turns typographic punctuation in program code into ASCII, one character at a time, tracking
 * whether the character lies inside a literal. Only code blocks of a stem are touched, and they
 * are rewritten in place.
 */
#include "code_punctuation.h"

namespace authoring {

namespace {

QChar straightQuote(QChar c) {
    switch (c.unicode()) {
    case 0x2018: // ‘
    case 0x2019: // ’
        return QLatin1Char('\'');
    case 0x201C: // “
    case 0x201D: // ”
        return QLatin1Char('"');
    default:
        return c;
    }
}

QChar asciiPunctuation(QChar c) {
    switch (c.unicode()) {
    case 0xFF08:
        return QLatin1Char('(');
    case 0xFF09:
        return QLatin1Char(')');
    case 0xFF3B:
        return QLatin1Char('[');
    case 0xFF3D:
        return QLatin1Char(']');
    case 0xFF5B:
        return QLatin1Char('{');
    case 0xFF5D:
        return QLatin1Char('}');
    case 0xFF0C:
        return QLatin1Char(',');
    case 0xFF1B:
        return QLatin1Char(';');
    // Other full-width characters pass through unchanged.
    default:
        return c;
    }
}

} // namespace

QString straightCodeLine(const QString& line) {
    QString out = line;
    // Starts afresh with each line, so a literal left open does not carry over to the next one.
    QChar quote; // the quote of the literal the character is in; null outside one
    bool escaped = false;
    for (QChar& c : out) {
        // Done before the literal is tracked, so that a curly quote opens or closes one like a
        // straight quote: “a，b”， becomes "a，b", with the inner comma kept.
        c = straightQuote(c);
        if (!quote.isNull()) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // literal.
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quote = c;
        else
            c = asciiPunctuation(c);
    }
    return out;
}

void straightenCode(ParsedSource& parsed) {
    for (SourceQuestion& q : parsed.questions) {
        bool changed = false;
        for (StemBlock& block : q.stem) {
            if (block.kind != StemBlock::Kind::Code)
                continue;
            for (QString& line : block.lines) {
                const QString straight = straightCodeLine(line);
                changed = changed || straight != line;
                line = straight;
            }
        }
        // Gives one note for a question, however many of its lines changed.
        if (changed)
            parsed.notes.push_back(
                {q.number, q.line,
                 QStringLiteral("代码里的中文引号、括号、逗号或分号（Word 的自动更正或输入法"
                                "打出的）改成了英文的。")});
    }
}

} // namespace authoring
