/*
 * Warns about characters in the questions that none of the fonts used for the pictures can draw.
 * The fonts are loaded once per call, and each character's result is cached across all questions,
 * so a long source asks the fonts about a character only once. Warnings follow the order of the
 * questions.
 */
#include "font_coverage.h"

#include "picture_style.h"

#include <QHash>
#include <QRawFont>
#include <QSet>
#include <vector>

namespace authoring {

namespace {

class FaceCoverage {
public:
    // The faces are taken at the largest text size. A font without a valid raw face is left out;
    // if none is valid, every character that needs a glyph is reported.
    FaceCoverage() {
        QFont kai(QStringLiteral("楷体_GB2312"));
        kai.setPixelSize(kLargestTextPixels);
        for (const QFont& font :
             {textFont(kLargestTextPixels), kai, codeFont(codePixelsFor(kLargestTextPixels))}) {
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid())
                faces_.push_back(raw);
        }
    }

    // One face that has the character is enough; which text would be drawn in which face is not
    // considered.
    bool drawable(char32_t c) {
        const auto known = known_.constFind(c);
        if (known != known_.constEnd())
            return *known;
        bool found = false;
        for (const QRawFont& face : faces_)
            found = found || face.supportsCharacter(uint(c));
        known_.insert(c, found);
        return found;
    }

private:
    std::vector<QRawFont> faces_;
    QHash<char32_t, bool> known_;
};

// Blanks, control and format characters and non-spacing marks leave no box of their own, so their
// absence from a font is not worth a warning.
bool needsGlyph(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return !QChar::isSpace(c) && category != QChar::Other_Control &&
           category != QChar::Other_Format && category != QChar::Mark_NonSpacing;
}

QStringList allTexts(const SourceQuestion& q) {
    QStringList texts = q.options;
    for (const StemBlock& block : q.stem)
        texts += block.lines;
    return texts;
}

} // namespace

QStringList missingCharacterWarnings(const std::vector<SourceQuestion>& questions) {
    FaceCoverage coverage;
    QStringList warnings;
    for (const SourceQuestion& q : questions) {
        // Starts anew for each question, so a character missing in two questions is reported once
        // for each.
        QSet<char32_t> reported;
        for (const QString& text : allTexts(q)) {
            for (const char32_t c : text.toUcs4()) {
                if (!needsGlyph(c) || coverage.drawable(c) || reported.contains(c))
                    continue;
                reported.insert(c);
                warnings << QStringLiteral("注意：第 %1 题（第 %2 行）的字符“%3”（U+%4）"
                                           "没有字体能画出，图片上会是空白或方框。")
                                .arg(q.number)
                                .arg(q.line)
                                .arg(QString::fromUcs4(&c, 1))
                                .arg(QString::number(uint(c), 16)
                                         .toUpper()
                                         .rightJustified(4, QLatin1Char('0')));
            }
        }
    }
    return warnings;
}

} // namespace authoring
