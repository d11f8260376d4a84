/*
 * Draws a parsed question onto a picture of fixed size, from the top down: stem, optional code
 * box, then the choices in rows. A running y hands the bottom of each block to the next, so their
 * order matters. Wrapped text is measured with the same font and flags that draw it, so its
 * rectangle fits. A question that needs more room than there is ends in a SourceError naming its
 * source line.
 */
#include "question_picture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kMarginX = 22;
// The program writes the question number over the top-left corner, in
// white: the text starts below it, on a dark ground.
constexpr int kMarginTop = 22;
constexpr int kMarginBottom = 10;
constexpr int kTextPixels = 21;
constexpr int kCodePixels = 17;
constexpr int kGap = 14;        // between stem, code and choices
constexpr int kCodeIndent = 28; // code block from the left margin
constexpr int kCodePadding = 6;
constexpr int kChoiceGapX = 16; // least room between two choices in a row

const QColor kGround(0x14, 0x32, 0x5a);
const QColor kInk(Qt::white);
const QColor kCodeGround(0x24, 0x4a, 0x7a);
const QColor kCodeInk(0xff, 0xf2, 0xb8);

QFont textFont() {
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UKai CN"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(kTextPixels);
    return font;
}

QFont codeFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(kCodePixels);
    return font;
}

const int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Height the text takes when wrapped to `width`.
int wrappedHeight(const QFont& font, int width, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 10000), kTextFlags, text).height();
}

// Needs i from 0 to 3 and a choice at that index; i = 2 puts "C. " before the text.
QString choiceText(const SampleQuestion& q, int i) {
    return QString(QLatin1Char(char('A' + i))) + QStringLiteral(". ") + q.choices.at(i);
}

// How many choices go in one row: 4, 2 or 1.
int choicesPerRow(const SampleQuestion& q, int width) {
    const QFontMetrics fm(textFont());
    int widest = 0;
    for (int i = 0; i < 4; ++i)
        widest = qMax(widest, fm.horizontalAdvance(choiceText(q, i)));
    // The caller passes 710, so a quarter is 177: four go in a row when the widest takes at most
    // 161 pixels, two when it takes at most 339.
    if (widest + kChoiceGapX <= width / 4)
        return 4;
    if (widest + kChoiceGapX <= width / 2)
        return 2;
    return 1;
}

[[noreturn]] void tooBig(const SampleQuestion& q, const QString& what) {
    throw SourceError(QStringLiteral("第 %1 行的题目%2，画不进 %3×%4 的图片。")
                          .arg(q.line)
                          .arg(what)
                          .arg(kPictureWidth)
                          .arg(kPictureHeight)
                          .toStdString());
}

} // namespace

QString resolvedTextFamily() {
    return QFontInfo(textFont()).family();
}

QImage renderQuestion(const SampleQuestion& q) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(kInk);

    const int width = kPictureWidth - 2 * kMarginX;
    int y = kMarginTop;

    painter.setFont(textFont());
    const int stemHeight = wrappedHeight(textFont(), width, q.stem);
    painter.drawText(QRect(kMarginX, y, width, stemHeight), kTextFlags, q.stem);
    y += stemHeight + kGap;

    if (!q.code.isEmpty()) {
        const QFontMetrics fm(codeFont());
        const int codeHeight = int(q.code.size()) * fm.lineSpacing() + 2 * kCodePadding;
        int widest = 0;
        for (const QString& line : q.code)
            widest = qMax(widest, fm.horizontalAdvance(line));
        // The box is at least half the text width (355) and at most 682. Code is not wrapped, so a
        // line wider than 658 pixels is refused instead of running out of the box.
        const int codeWidth = qMax(widest + 4 * kCodePadding, width / 2);
        if (codeWidth > width - kCodeIndent)
            tooBig(q, QStringLiteral("代码行太长"));
        const QRect box(kMarginX + kCodeIndent, y, codeWidth, codeHeight);
        painter.fillRect(box, kCodeGround);
        painter.setFont(codeFont());
        painter.setPen(kCodeInk);
        int lineY = y + kCodePadding;
        for (const QString& line : q.code) {
            // Drawing at a point takes the baseline, hence the ascent added to the top of the
            // line.
            painter.drawText(QPoint(box.left() + kCodePadding, lineY + fm.ascent()), line);
            lineY += fm.lineSpacing();
        }
        y += codeHeight + kGap;
    }

    painter.setFont(textFont());
    painter.setPen(kInk);
    const int perRow = choicesPerRow(q, width);
    const int columnWidth = width / perRow;
    for (int row = 0; row < 4 / perRow; ++row) {
        int rowHeight = 0;
        for (int col = 0; col < perRow; ++col) {
            // With two choices per row, row 1 and column 0 give index 2, choice C.
            const QString text = choiceText(q, row * perRow + col);
            const int h = wrappedHeight(textFont(), columnWidth - kChoiceGapX, text);
            painter.drawText(QRect(kMarginX + col * columnWidth, y, columnWidth - kChoiceGapX, h),
                             kTextFlags, text);
            rowHeight = qMax(rowHeight, h);
        }
        y += rowHeight + 4;
    }
    // Tested after drawing because only now is y final; the throw discards the image. y includes
    // the 4 pixels below the last row, so the choices must end at 306 or higher up.
    if (y > kPictureHeight - kMarginBottom)
        tooBig(q, QStringLiteral("太长"));
    // The painter has to let go of the image before it is converted and destroyed.
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}
