/*
 * Finds the largest text size at which a question fits its picture, and returns the rectangles of
 * its texts, code boxes and teacher's picture. layOutQuestion sets the picture's place first, then
 * tries sizes downwards with a new Layouter for each; run() places the stem blocks and the options
 * from top to bottom and gives an Attempt that says whether they fit. A question with a shared
 * program gets a second round with its code in two columns. When no round succeeds,
 * whyItDoesNotFit words the reason from the one-column attempt at the smallest size. Fonts serve
 * only for measuring here; nothing is painted.
 */
#include "question_layout.h"

#include "picture_style.h"
#include "styled_text.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace authoring {

namespace {

constexpr int kCodeIndent = 28; // code box from the text's left edge, when there is room
constexpr int kOptionGapX = 24; // least room between two options in a row
constexpr int kOptionRowGap = 4;
constexpr int kCodeColumnGap = 12;            // between the two columns of a long program
constexpr int kPictureGap = 16;               // between the text column and the picture
constexpr double kPictureShareOfWidth = 0.45; // widest a teacher's picture may be drawn

// The blanks of an answer gap "（  ）" must not be a place to break the line.
QString keepGapsWhole(QString text) {
    // Each blank is replaced by exactly one no-break space, so the text keeps its length. Script
    // runs worked out before the call therefore still point at the right characters, and
    // capturedEnd() stays a valid place to search on from.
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

QString optionPrefix(int i) {
    return optionLetter(i) + QStringLiteral(". ");
}

QString optionText(const SourceQuestion& q, int i) {
    return optionPrefix(i) + q.options.at(i);
}

ScriptRuns shifted(const ScriptRuns& scripts, int by) {
    ScriptRuns out = scripts;
    for (ScriptRun& run : out)
        run.start += by;
    return out;
}

// A code line wider than the picture allows.
struct WideCodeLine {
    int sourceLine = 0; // 0: not known
    int length = 0;     // its characters
};

// The outcome of one try at one text size. A failed try is still placed to its end, so that height
// and codeRoom are there for the message.
struct Attempt {
    QuestionLayout layout;
    bool fits = false;
    std::optional<WideCodeLine> wideCode; // the first code line that does not fit
    bool unbreakableText =
        false;        // a run of text without a place to break is wider than the picture
    int height = 0;   // of everything placed
    int codeRoom = 0; // the width a code line may take
};

// Good for a single run(): attempt_ collects the placed texts and codes and is not reset. It keeps
// a reference to the question, which must outlive it.
class Layouter {
public:
    Layouter(const SourceQuestion& q, QRect area, int textWidth, int textPixels, bool twoColumns)
        : q_(q), area_(area), width_(textWidth), twoColumns_(twoColumns),
          textFont_(textFont(textPixels)), text_(textFont_),
          code_(codeFont(codePixelsFor(textPixels))) {
        attempt_.layout.textPixels = textPixels;
        attempt_.layout.codePixels = codePixelsFor(textPixels);
        // Whole-number division: 20 pixel text gives a gap of 13 after each stem block, the last
        // one before the options included.
        gap_ = textPixels * 2 / 3;
    }

    Attempt run() {
        int y = area_.top();
        for (const StemBlock& block : q_.stem) {
            if (block.kind == StemBlock::Kind::Text)
                y = placeText(y, block);
            else
                y = placeCode(y, block);
            y += gap_;
        }
        y = placeOptions(y);
        attempt_.height = y - area_.top();
        attempt_.codeRoom = width_ - 2 * kCodePadding;
        // Only the text column decides. The teacher's picture needs no check, as it was already
        // limited to the area's height.
        attempt_.fits = !attempt_.wideCode && !attempt_.unbreakableText && y <= area_.bottom();
        return attempt_;
    }

private:
    // The height of the text wrapped to `width`; notes a text that cannot be wrapped narrow enough.
    int wrappedHeight(int width, const QString& text, const ScriptRuns& scripts) {
        const QSize size = wrappedTextSize(textFont_, width, text, scripts);
        // Stem texts and options are both measured here, so either can fail the attempt.
        if (size.width() > width)
            attempt_.unbreakableText = true;
        return size.height();
    }

    // The block's lines as one text, their script runs moved along.
    int placeText(int y, const StemBlock& block) {
        QString text;
        ScriptRuns scripts;
        for (int i = 0; i < block.lines.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\n');
            // The newline is already in the text and the line itself is not, so the size is where
            // this line starts: after a first line "ab" the runs of the second move by 3.
            const ScriptRuns moved = shifted(lineScripts(block, i), int(text.size()));
            scripts.insert(scripts.end(), moved.begin(), moved.end());
            text += block.lines.at(i);
        }
        text = keepGapsWhole(text);
        const int h = wrappedHeight(width_, text, scripts);
        attempt_.layout.texts.push_back({QRect(area_.left(), y, width_, h), text, scripts});
        return y + h;
    }

    int placeCode(int y, const StemBlock& block) {
        if (twoColumns_ && block.lines.size() > 1)
            return placeCodeInColumns(y, block);
        const QStringList& lines = block.lines;
        int widest = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            const int w = code_.horizontalAdvance(line);
            // Only the first line too wide is kept for the message, but the loop goes on, since
            // the box needs the widest line of all. Code is never wrapped, so one such line fails
            // the attempt.
            if (w + 2 * kCodePadding > width_ && !attempt_.wideCode) {
                const int sourceLine =
                    size_t(i) < block.sourceLines.size() ? block.sourceLines[size_t(i)] : 0;
                attempt_.wideCode = WideCodeLine{sourceLine, int(line.size())};
            }
            widest = qMax(widest, w);
        }
        // The box is at least half the text column, so short code does not sit in a sliver, and at
        // most the whole column. The indent gives way to the box: in a column of 600, a box of 400
        // is indented by the full 28, one of 590 by 10 and one of 600 not at all.
        const int boxWidth = qMin(width_, qMax(widest + 4 * kCodePadding, width_ / 2));
        const int indent = qMin(kCodeIndent, width_ - boxWidth);
        const int h = int(lines.size()) * code_.lineSpacing() + 2 * kCodePadding;
        attempt_.layout.codes.push_back({QRect(area_.left() + indent, y, boxWidth, h), lines});
        return y + h;
    }

    // The first half of the lines on the left, the rest beside them.
    int placeCodeInColumns(int y, const StemBlock& block) {
        // Rounded up, so the left column holds the extra line: 7 lines become 4 and 3. placeCode
        // sends only blocks of two or more lines here, so the right column is never empty.
        const int half = int(block.lines.size() + 1) / 2;
        const int columnWidth = (width_ - kCodeColumnGap) / 2;
        for (int i = 0; i < block.lines.size(); ++i) {
            const QString& line = block.lines.at(i);
            if (code_.horizontalAdvance(line) + 2 * kCodePadding > columnWidth &&
                !attempt_.wideCode) {
                const int sourceLine =
                    size_t(i) < block.sourceLines.size() ? block.sourceLines[size_t(i)] : 0;
                attempt_.wideCode = WideCodeLine{sourceLine, int(line.size())};
            }
        }
        // Both boxes take the height of the left column, which is never the shorter one.
        const int h = half * code_.lineSpacing() + 2 * kCodePadding;
        attempt_.layout.codes.push_back(
            {QRect(area_.left(), y, columnWidth, h), block.lines.mid(0, half)});
        attempt_.layout.codes.push_back(
            {QRect(area_.left() + columnWidth + kCodeColumnGap, y, columnWidth, h),
             block.lines.mid(half)});
        return y + h;
    }

    // Options are measured on one line, letter included, and the widest decides for all. In a
    // column of 600, four options stand in one row up to a width of 126 (600 / 4 - 24), and an
    // even number stands two in a row up to 276. Otherwise each gets its own line, where it may
    // wrap.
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
                // The runs count from the option's own text, but the letter, dot and blank are
                // drawn before it, so a run at 0 moves to 3.
                const ScriptRuns scripts =
                    shifted(optionScripts(q_, i), int(optionPrefix(i).size()));
                // The gap is taken from the column's right side, the same room optionsPerRow() set
                // aside. An option alone in its row has no neighbour and uses the full width.
                const int w = perRow == 1 ? width_ : columnWidth - kOptionGapX;
                const int h = wrappedHeight(w, text, scripts);
                attempt_.layout.texts.push_back(
                    {QRect(area_.left() + (i - first) * columnWidth, y, w, h), text, scripts});
                // The tallest option sets the row's height, so the next row starts below all of
                // them.
                rowHeight = qMax(rowHeight, h);
            }
            y += rowHeight + kOptionRowGap;
        }
        return y - kOptionRowGap;
    }

    const SourceQuestion& q_;
    const QRect area_;
    const int width_;
    const bool twoColumns_;
    // Must stay declared before text_, which is constructed from it; members are initialised in
    // the order of declaration.
    const QFont textFont_;
    const QFontMetrics text_;
    const QFontMetrics code_;
    int gap_ = 0;
    Attempt attempt_;
};

// The most characters of code that fit in `width`, measured as a line is.
int codeColumns(const QFontMetrics& code, int width) {
    // The quotient is only a first guess, as the advance of a long string need not be an exact
    // multiple of one letter's. The two loops correct it up or down by measuring whole strings.
    // qMax keeps a zero advance from dividing.
    int columns = width / qMax(1, code.horizontalAdvance(QLatin1Char('M')));
    while (code.horizontalAdvance(QString(columns + 1, QLatin1Char('M'))) <= width)
        ++columns;
    while (columns > 0 && code.horizontalAdvance(QString(columns, QLatin1Char('M'))) > width)
        --columns;
    return columns;
}

// The limit a question passes at the smallest text size.
QString whyItDoesNotFit(const Attempt& last, const QRect& area) {
    if (last.unbreakableText)
        return QStringLiteral("有一段文字中间没有可以折行的地方（空格），太长，"
                              "用最小的字也画不下。");
    if (last.wideCode) {
        const int room = codeColumns(QFontMetrics(codeFont(last.layout.codePixels)), last.codeRoom);
        return QStringLiteral("这一行代码太长：有 %1 个字符，用最小的字一行最多画得下 %2 个"
                              "（汉字算两个），请折行或缩短。")
            .arg(last.wideCode->length)
            .arg(room);
    }
    // The height of everything placed, code and gaps included, is told in lines of text. The need
    // is rounded up and the room down: with lines of 20 in an area of 300, a height of 301 reads
    // as 16 lines against 15.
    const int lineHeight = QFontMetrics(textFont(last.layout.textPixels)).lineSpacing();
    return QStringLiteral("题目太长，用最小的字（%1 像素）也画不进 %2×%3 的图片："
                          "图片里放得下 %4 行文字，这道题要 %5 行。")
        .arg(last.layout.textPixels)
        .arg(kPictureWidth)
        .arg(kPictureHeight)
        .arg(area.height() / lineHeight)
        .arg((last.height + lineHeight - 1) / lineHeight);
}

} // namespace

LayoutResult layOutQuestion(const SourceQuestion& q, QSize pictureSize) {
    const QRect area(kMarginX, kMarginTop, kPictureWidth - 2 * kMarginX,
                     kPictureHeight - kMarginTop - kMarginBottom);
    QRect picture;
    int textWidth = area.width();
    // Both tests are needed: a default QSize is invalid, while the size of a null QImage is 0×0,
    // which is valid but empty.
    if (pictureSize.isValid() && !pictureSize.isEmpty()) {
        // A picture is shrunk to this room but never enlarged. With an area of 700×300 the room is
        // 315×300, so a picture of 630×400 is drawn at 315×200 and one of 200×100 stays as it is.
        const QSize room(int(area.width() * kPictureShareOfWidth), area.height());
        const QSize drawn =
            pictureSize.width() <= room.width() && pictureSize.height() <= room.height()
                ? pictureSize
                : pictureSize.scaled(room, Qt::KeepAspectRatio);
        // QRect::right() is the last column inside the rectangle, hence the + 1 to end flush with
        // the area's right edge.
        picture = QRect(QPoint(area.right() + 1 - drawn.width(), area.top()), drawn);
        textWidth = area.width() - drawn.width() - kPictureGap;
    }
    // Declared outside the loop because the attempt at the smallest size is needed for the message
    // at the end.
    Attempt last;
    for (int px = kLargestTextPixels; px >= kSmallestTextPixels; --px) {
        last = Layouter(q, area, textWidth, px, false).run();
        if (last.fits) {
            last.layout.picture = picture;
            return {last.layout, QString()};
        }
    }
    // A program several questions share may be too long for one column.
    for (int px = kLargestTextPixels; q.sharedProgram && px >= kSmallestTextPixels; --px) {
        // Kept apart from `last`, so a failure here still reports the one-column attempt.
        const Attempt columns = Layouter(q, area, textWidth, px, true).run();
        if (columns.fits) {
            QuestionLayout layout = columns.layout;
            layout.picture = picture;
            return {layout, QString()};
        }
    }
    // A line of 0 makes drawQuestionPictures name the question's own line instead.
    return {std::nullopt, whyItDoesNotFit(last, area),
            last.wideCode ? last.wideCode->sourceLine : 0};
}

} // namespace authoring
