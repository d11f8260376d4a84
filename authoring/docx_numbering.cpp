/*
 * Works out the automatic numbers that Word shows but doesn't store in the text. read builds a
 * table of lists, each a copy of an abstract definition with its own overrides applied; next then
 * counts through a list and fills in the label's pattern. The counters live in the object, so the
 * calls to next must come in the order of the paragraphs.
 */
#include "docx_numbering.h"

#include "package_xml.h"

namespace authoring {

namespace {

// 10 is 十, 12 is 十二 and 21 is 二十一: a single ten has no digit before it, and a zero at the end
// isn't written. From 100 on, and for 0 or less, plain digits are used.
QString chineseNumber(int n) {
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    if (n <= 0 || n >= 100)
        return QString::number(n);
    if (n < 10)
        return digits.at(n);
    const QString tens = n / 10 == 1 ? QString() : QString(digits.at(n / 10));
    return tens + QStringLiteral("十") + (n % 10 ? QString(digits.at(n % 10)) : QString());
}

QString letters(int n, char16_t first) {
    if (n <= 0)
        return QString::number(n);
    // A … Z, then AA, BB … as Word counts on.
    const QChar letter(char16_t(first + (n - 1) % 26));
    return QString((n - 1) / 26 + 1, letter);
}

QString roman(int n, bool upper) {
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    // The values fall and include the pairs such as 9 and 4, so taking the largest that fits is
    // enough: 14 takes 10, then 4, and gives "XIV".
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char* marks[] = {"M",  "CM", "D",  "CD", "C",  "XC", "L",
                                  "XL", "X",  "IX", "V",  "IV", "I"};
    QString out;
    for (int i = 0; i < 13; ++i) {
        for (; n >= values[i]; n -= values[i])
            out += QLatin1String(marks[i]);
    }
    return upper ? out : out.toLower();
}

QString formatted(int n, const QString& format) {
    if (format == QLatin1String("chineseCounting") ||
        format == QLatin1String("chineseCountingThousand") ||
        format == QLatin1String("japaneseCounting") ||
        format == QLatin1String("ideographDigital") ||
        format == QLatin1String("taiwaneseCounting") ||
        format == QLatin1String("taiwaneseCountingThousand")) // LibreOffice's 一、二、
        return chineseNumber(n);
    if (format == QLatin1String("upperLetter"))
        return letters(n, u'A');
    if (format == QLatin1String("lowerLetter"))
        return letters(n, u'a');
    if (format == QLatin1String("upperRoman"))
        return roman(n, true);
    if (format == QLatin1String("lowerRoman"))
        return roman(n, false);
    // The circled numbers ① to ⑳ are consecutive characters; beyond them plain digits are used.
    if (format == QLatin1String("decimalEnclosedCircle") ||
        format == QLatin1String("decimalEnclosedCircleChinese"))
        return n >= 1 && n <= 20 ? QString(QChar(char16_t(0x2460 + n - 1))) : QString::number(n);
    if (format == QLatin1String("none") || format == QLatin1String("bullet"))
        return QString();
    return QString::number(n); // decimal and the rest
}

// Fields the w:lvl doesn't mention keep what the level already had, which matters when an override
// is read over a copied level.
void readLevel(PartXml& part, DocxNumbering::Level& level) {
    while (part.next() && !part.atEnd("w:lvl")) {
        if (part.atStart("w:start"))
            level.start = part.intAttribute("w:val", 1);
        else if (part.atStart("w:numFmt"))
            level.format = part.attribute("w:val");
        else if (part.atStart("w:lvlText"))
            level.text = part.attribute("w:val");
    }
}

} // namespace

DocxNumbering DocxNumbering::read(const QByteArray& bytes, QString& problem) {
    DocxNumbering out;
    if (bytes.isEmpty())
        return out;
    PartXml part(bytes, QStringLiteral("word/numbering.xml"));
    // These two tell whether the cursor is in an abstract definition or in a list; setting one
    // clears the other, so a w:lvl goes to the right owner.
    int abstractId = -1;
    int numId = -1;
    int overrideLevel = -1;
    while (part.next()) {
        if (part.atStart("w:abstractNum")) {
            abstractId = part.intAttribute("w:abstractNumId", -1);
            numId = -1;
        } else if (part.atStart("w:lvl") && abstractId >= 0 && numId < 0) {
            const int ilvl = part.intAttribute("w:ilvl", -1);
            if (ilvl >= 0 && ilvl < kLevels)
                readLevel(part, out.abstract_[abstractId].levels[ilvl]);
        } else if (part.atStart("w:num")) {
            numId = part.intAttribute("w:numId", -1);
            abstractId = -1;
        } else if (part.atStart("w:abstractNumId") && numId >= 0) {
            const int id = part.intAttribute("w:val", -1);
            // This is a copy, so the overrides that follow change this list alone. It takes what
            // has been read so far, which works because the definitions stand before the lists in
            // the part.
            out.lists_[numId] = out.abstract_[id];
        } else if (part.atStart("w:lvlOverride") && numId >= 0) {
            overrideLevel = part.intAttribute("w:ilvl", -1);
        } else if (part.atStart("w:startOverride") && numId >= 0 && overrideLevel >= 0 &&
                   overrideLevel < kLevels && out.lists_.count(numId)) {
            out.lists_[numId].levels[overrideLevel].start = part.intAttribute("w:val", 1);
        } else if (part.atStart("w:lvl") && numId >= 0 && overrideLevel >= 0 &&
                   overrideLevel < kLevels && out.lists_.count(numId)) {
            readLevel(part, out.lists_[numId].levels[overrideLevel]);
        }
    }
    problem = part.problem();
    return out;
}

// An unknown list or a level out of range gives an empty label and counts nothing.
QString DocxNumbering::next(int numId, int level) {
    const auto list = lists_.find(numId);
    if (list == lists_.end() || level < 0 || level >= kLevels)
        return QString();
    const Level* levels = list->second.levels;
    Counter& counter = counters_[numId];
    if (!counter.started) {
        // One below the start, so that the first step lands on the start itself.
        for (int i = 0; i < kLevels; ++i)
            counter.values[i] = levels[i].start - 1;
        counter.started = true;
    }
    ++counter.values[level];
    // A step on one level starts the deeper ones afresh: after 1.1 and 1.2, a new 2 is followed by
    // 2.1.
    for (int i = level + 1; i < kLevels; ++i)
        counter.values[i] = levels[i].start - 1;
    QString label = levels[level].text;
    // The marks count from 1 and the levels from 0, so %1 is level 0. A level above that hasn't
    // been counted yet stands one below its start, and qMax lifts it: with the pattern "%1.%2" and
    // starts of 1, a first paragraph on level 1 gets "1.1", not "0.1".
    for (int i = kLevels - 1; i >= 0; --i) {
        const QString mark = QStringLiteral("%") + QString::number(i + 1);
        if (label.contains(mark))
            label.replace(mark,
                          formatted(qMax(counter.values[i], levels[i].start), levels[i].format));
    }
    // A bullet's pattern is only its sign, so it gives no label, though its level has been
    // counted.
    return levels[level].format == QLatin1String("bullet") ? QString() : label;
}

} // namespace authoring
