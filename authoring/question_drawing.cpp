/*
 * Paints a finished layout and encodes images as PNG. Positions and line breaks were fixed by
 * measuring with the layout's pixel sizes, so the same fonts must be used here or text would leave
 * its rectangles.
 */
#include "question_drawing.h"

#include "picture_style.h"
#include "styled_text.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>

namespace authoring {

QImage drawQuestion(const QuestionLayout& layout, const QImage& teacherPicture) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    painter.setFont(textFont(layout.textPixels));
    painter.setPen(kInk);
    for (const PlacedText& text : layout.texts)
        drawWrappedText(painter, text.rect, text.text, text.scripts);

    const QFont code = codeFont(layout.codePixels);
    const QFontMetrics fm(code);
    painter.setFont(code);
    painter.setPen(kCodeInk);
    for (const PlacedCode& block : layout.codes) {
        painter.fillRect(block.box, kCodeGround);
        // drawText() with a point takes the baseline, hence the ascent added to the top edge and
        // padding.
        int y = block.box.top() + kCodePadding + fm.ascent();
        for (const QString& line : block.lines) {
            painter.drawText(QPoint(block.box.left() + kCodePadding, y), line);
            y += fm.lineSpacing();
        }
    }

    // The image is scaled to the rectangle, whose proportions the layout has already chosen.
    if (!layout.picture.isEmpty() && !teacherPicture.isNull())
        painter.drawImage(layout.picture, teacherPicture);
    // Painting has to end before the image is converted.
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

} // namespace authoring
