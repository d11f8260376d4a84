/*
 * Draws a page of half-size question pictures with captions in a fixed grid and encodes it as PNG.
 * The constructor paints the title, each add() fills the next cell, and finish() gives up the
 * image. add() does not check the cell count against the grid, so the caller passes just the
 * questions proofPageQuestions names, in order.
 */
#include "proof_sheet.h"

#include "picture_style.h"
#include "question_drawing.h"

#include <QPainter>

namespace authoring {

namespace {

constexpr int kMargin = 24;
constexpr int kGapX = 20;
constexpr int kCaptionHeight = 26;
constexpr int kGapY = 14;
constexpr int kTitleHeight = 36;
const QSize kThumb(kPictureWidth / 2, kPictureHeight / 2);

// Width is 2 × 24 + 4 × 377 + 3 × 20 = 1616 and height 2 × 24 + 36 + 6 × (26 + 160 + 14) = 1284;
// the last row keeps its gap below. add() uses the same steps, so the two must change together.
QSize pageSize() {
    return QSize(2 * kMargin + kProofColumns * kThumb.width() + (kProofColumns - 1) * kGapX,
                 2 * kMargin + kTitleHeight +
                     kProofRows * (kCaptionHeight + kThumb.height() + kGapY));
}

} // namespace

int proofPageCount(int questionCount) {
    // Rounds up: 24 questions give 1 page, 25 give 2, and none give 0.
    return (questionCount + kProofQuestionsPerPage - 1) / kProofQuestionsPerPage;
}

ProofPageQuestions proofPageQuestions(int page, int questionCount) {
    // Page 2 of 30 questions is first 24, end 30.
    const int first = (page - 1) * kProofQuestionsPerPage;
    return {first, qMin(questionCount, first + kProofQuestionsPerPage)};
}

ProofPage::ProofPage(int page, int questionCount) : page_(pageSize(), QImage::Format_RGB32) {
    page_.fill(Qt::white);
    const ProofPageQuestions shown = proofPageQuestions(page, questionCount);
    QPainter painter(&page_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setFont(textFont(20));
    // first counts from 0 and needs + 1; the exclusive end already equals the last question's
    // number from 1, so {24, 30} prints 25–30.
    painter.drawText(QRect(kMargin, kMargin, page_.width() - 2 * kMargin, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("校对页 %1/%2：第 %3–%4 题，共 %5 题")
                         .arg(page)
                         .arg(proofPageCount(questionCount))
                         .arg(shown.first + 1)
                         .arg(shown.end)
                         .arg(questionCount));
}

void ProofPage::add(int number, const QString& answer, const QImage& picture) {
    // Cells fill row by row: cell 5 is column 1 of row 1, at x = 24 + 397 = 421 and y = 60 + 200 =
    // 260.
    const int cell = added_++;
    const int x = kMargin + (cell % kProofColumns) * (kThumb.width() + kGapX);
    const int y = kMargin + kTitleHeight +
                  (cell / kProofColumns) * (kCaptionHeight + kThumb.height() + kGapY);
    QPainter painter(&page_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(textFont(18));
    const QRect caption(x, y, kThumb.width(), kCaptionHeight);
    painter.setPen(Qt::black);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("第 %1 题").arg(number));
    painter.setPen(QColor(0xc0, 0x10, 0x10));
    painter.drawText(caption, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("答案 %1").arg(answer));
    // Scales to the thumbnail's rectangle whatever the picture's size, so other proportions than
    // 754 × 320 are stretched.
    painter.drawImage(QRect(QPoint(x, y + kCaptionHeight), kThumb), picture);
}

QByteArray ProofPage::finish() {
    // The move leaves page_ without a usable image, so neither add() nor a second finish() may
    // follow.
    return encodePng(std::move(page_).convertToFormat(QImage::Format_RGB888));
}

QString proofFileName(int page, int pageCount) {
    if (pageCount == 1)
        return QStringLiteral("proof.png");
    return QStringLiteral("proof-%1.png").arg(page);
}

} // namespace authoring
