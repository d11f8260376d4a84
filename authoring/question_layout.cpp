#include "question_layout.h"

#include "picture_style.h"
#include "source_lines.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace authoring {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kCodeIndent = 28; // code box from the text's left edge, when there is room
constexpr int kOptionGapX = 24; // least room between two options in a row
constexpr int kOptionRowGap = 4;
constexpr int kPictureGap = 16;               // between the text column and the picture
constexpr double kPictureShareOfWidth = 0.45; // widest a teacher's picture may be drawn

// The blanks of an answer gap "（  ）" must not be a place to break the line.
QString keepGapsWhole(QString text) {
    static const QRegularExpression gap(QStringLiteral("([（(])( +)([)）])"));
    QRegularExpressionMatch m;
    int from = 0;
    while ((m = gap.match(text, from)).hasMatch()) {
        text.replace(m.capturedStart(2), m.capturedLength(2),
                     QString(int(m.capturedLength(2)), QChar(0x00A0)));
        from = m.capturedEnd();
    }
    return text;
}

QSize wrappedSize(const QFontMetrics& fm, int width, const QString& text) {
    return fm.boundingRect(QRect(0, 0, width, 100000), kTextFlags, text).size();
}

QString optionText(const SourceQuestion& q, int i) {
    return optionLetter(i) + QStringLiteral(". ") + q.options.at(i);
}

struct Attempt {
    QuestionLayout layout;
    bool fits = false;
    int tooWideCodeLine = 0; // 1-based line of the stem's code that does not fit, 0: none
    bool unbreakableText =
        false; // a run of text without a place to break is wider than the picture
};

class Layouter {
public:
    Layouter(const SourceQuestion& q, QRect area, int textWidth, int textPixels)
        : q_(q), area_(area), width_(textWidth), text_(textFont(textPixels)),
          code_(codeFont(codePixelsFor(textPixels))) {
        attempt_.layout.textPixels = textPixels;
        attempt_.layout.codePixels = codePixelsFor(textPixels);
        gap_ = textPixels * 2 / 3;
    }

    Attempt run() {
        int y = area_.top();
        int codeLine = 0;
        for (const StemBlock& block : q_.stem) {
            if (block.kind == StemBlock::Kind::Text)
                y = placeText(y, keepGapsWhole(block.lines.join(QLatin1Char('\n'))));
            else
                y = placeCode(y, block.lines, codeLine);
            y += gap_;
        }
        y = placeOptions(y);
        attempt_.fits =
            attempt_.tooWideCodeLine == 0 && !attempt_.unbreakableText && y <= area_.bottom();
        return attempt_;
    }

private:
    // The height of the text wrapped to `width`; notes a text that cannot be wrapped narrow enough.
    int wrappedHeight(int width, const QString& text) {
        const QSize size = wrappedSize(text_, width, text);
        if (size.width() > width)
            attempt_.unbreakableText = true;
        return size.height();
    }

    int placeText(int y, const QString& text) {
        const int h = wrappedHeight(width_, text);
        attempt_.layout.texts.push_back({QRect(area_.left(), y, width_, h), text});
        return y + h;
    }

    int placeCode(int y, const QStringList& lines, int& codeLine) {
        int widest = 0;
        for (const QString& line : lines) {
            ++codeLine;
            const int w = code_.horizontalAdvance(line);
            if (w + 2 * kCodePadding > width_ && attempt_.tooWideCodeLine == 0)
                attempt_.tooWideCodeLine = codeLine;
            widest = qMax(widest, w);
        }
        const int boxWidth = qMin(width_, qMax(widest + 4 * kCodePadding, width_ / 2));
        const int indent = qMin(kCodeIndent, width_ - boxWidth);
        const int h = int(lines.size()) * code_.lineSpacing() + 2 * kCodePadding;
        attempt_.layout.codes.push_back({QRect(area_.left() + indent, y, boxWidth, h), lines});
        return y + h;
    }

    int optionsPerRow() const {
        int widest = 0;
        for (int i = 0; i < int(q_.options.size()); ++i)
            widest = qMax(widest, text_.horizontalAdvance(optionText(q_, i)));
        if (q_.options.size() == 4 && widest + kOptionGapX <= width_ / 4)
            return 4;
        if (q_.options.size() % 2 == 0 && widest + kOptionGapX <= width_ / 2)
            return 2;
        return 1;
    }

    int placeOptions(int y) {
        const int perRow = optionsPerRow();
        attempt_.layout.optionsPerRow = perRow;
        const int columnWidth = width_ / perRow;
        const int count = int(q_.options.size());
        for (int first = 0; first < count; first += perRow) {
            int rowHeight = 0;
            for (int i = first; i < qMin(count, first + perRow); ++i) {
                const QString text = keepGapsWhole(optionText(q_, i));
                const int w = perRow == 1 ? width_ : columnWidth - kOptionGapX;
                const int h = wrappedHeight(w, text);
                attempt_.layout.texts.push_back(
                    {QRect(area_.left() + (i - first) * columnWidth, y, w, h), text});
                rowHeight = qMax(rowHeight, h);
            }
            y += rowHeight + kOptionRowGap;
        }
        return y - kOptionRowGap;
    }

    const SourceQuestion& q_;
    const QRect area_;
    const int width_;
    const QFontMetrics text_;
    const QFontMetrics code_;
    int gap_ = 0;
    Attempt attempt_;
};

} // namespace

LayoutResult layOutQuestion(const SourceQuestion& q, QSize pictureSize) {
    const QRect area(kMarginX, kMarginTop, kPictureWidth - 2 * kMarginX,
                     kPictureHeight - kMarginTop - kMarginBottom);
    QRect picture;
    int textWidth = area.width();
    if (pictureSize.isValid() && !pictureSize.isEmpty()) {
        const QSize room(int(area.width() * kPictureShareOfWidth), area.height());
        const QSize drawn =
            pictureSize.width() <= room.width() && pictureSize.height() <= room.height()
                ? pictureSize
                : pictureSize.scaled(room, Qt::KeepAspectRatio);
        picture = QRect(QPoint(area.right() + 1 - drawn.width(), area.top()), drawn);
        textWidth = area.width() - drawn.width() - kPictureGap;
    }
    Attempt last;
    for (int px = kLargestTextPixels; px >= kSmallestTextPixels; --px) {
        last = Layouter(q, area, textWidth, px).run();
        if (last.fits) {
            last.layout.picture = picture;
            return {last.layout, QString()};
        }
    }
    if (last.unbreakableText)
        return {std::nullopt, QStringLiteral("有一段文字中间没有可以折行的地方（空格），太长，"
                                             "用最小的字也画不下。")};
    if (last.tooWideCodeLine > 0)
        return {std::nullopt,
                QStringLiteral("代码第 %1 行太长，用最小的字也画不下（请折行或缩短）。")
                    .arg(last.tooWideCodeLine)};
    return {std::nullopt, QStringLiteral("题目太长，用最小的字（%1 像素）也画不进 %2×%3 的图片。")
                              .arg(kSmallestTextPixels)
                              .arg(kPictureWidth)
                              .arg(kPictureHeight)};
}

} // namespace authoring
