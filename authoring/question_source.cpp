/*
 * Translates between source formats and their names, and collects a question's stem.
 * formatFromName compares with what formatName returns, so the names are written down once.
 * addStemText and addStemCode append through addLine, which starts a new block when the kind of
 * line changes.
 */
#include "question_source.h"

namespace authoring {

// These names must stay lower case, because formatFromName lowers its input before comparing. A
// value without a case gives an empty string.
QString formatName(SourceFormat format) {
    switch (format) {
    case SourceFormat::Chengxiu:
        return QStringLiteral("chengxiu");
    case SourceFormat::Aiken:
        return QStringLiteral("aiken");
    case SourceFormat::Gift:
        return QStringLiteral("gift");
    }
    return QString();
}

QString formatTitle(SourceFormat format) {
    switch (format) {
    case SourceFormat::Chengxiu:
        return QStringLiteral("澄岫格式");
    case SourceFormat::Aiken:
        return QStringLiteral("Aiken");
    case SourceFormat::Gift:
        return QStringLiteral("GIFT");
    }
    return QString();
}

// " GIFT " is found as well as "gift". `format` is written only on a match, so after false it
// still holds the caller's value.
bool formatFromName(const QString& name, SourceFormat* format) {
    for (SourceFormat f : {SourceFormat::Chengxiu, SourceFormat::Aiken, SourceFormat::Gift}) {
        if (formatName(f) == name.trimmed().toLower()) {
            *format = f;
            return true;
        }
    }
    return false;
}

namespace {

void addLine(SourceQuestion& question, StemBlock::Kind kind, const QString& line) {
    if (question.stem.empty() || question.stem.back().kind != kind)
        question.stem.push_back(StemBlock{kind, {}});
    question.stem.back().lines << line;
}

} // namespace

void addStemText(SourceQuestion& question, const QString& text) {
    addLine(question, StemBlock::Kind::Text, text);
}

void addStemCode(SourceQuestion& question, const QString& line) {
    // Tabs become blanks to the next multiple of four columns, so indentation draws as written.
    QString expanded;
    for (const QChar c : line) {
        // Counted on the expanded text, so earlier tabs are included: two leading tabs give 8
        // blanks, "abc" and a tab give one.
        if (c == QLatin1Char('\t'))
            expanded += QString(4 - expanded.size() % 4, QLatin1Char(' '));
        else
            expanded += c;
    }
    addLine(question, StemBlock::Kind::Code, expanded);
}

bool stemIsEmpty(const SourceQuestion& question) {
    for (const StemBlock& block : question.stem) {
        for (const QString& line : block.lines) {
            // A line of blanks alone counts as empty, in code as in text.
            if (!line.trimmed().isEmpty())
                return false;
        }
    }
    return true;
}

} // namespace authoring
