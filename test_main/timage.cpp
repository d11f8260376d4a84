#include "timage.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
}

void TImage::setPicture(const QImage& image) {
    // Kept in the format the screen is painted in, so that painting is a
    // plain copy; pixels as they are, whatever DPI the picture was made for.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (format == QImage::Format_RGB32 && picture_.format() == format &&
        picture_.size() == image.size()) {
        // Questions are mostly of one size: reuse the buffer instead of
        // taking fresh memory for every question.
        QPainter painter(&picture_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), image);
    } else {
        picture_ = image.convertToFormat(format);
    }
    picture_.setDevicePixelRatio(1.0);
    // Where an opaque picture covers the whole control, the window behind it
    // need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.hasAlphaChannel() &&
                                              picture_.width() >= width() &&
                                              picture_.height() >= height());
    update();
}

void TImage::paintEvent(QPaintEvent* event) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(event->rect() & rect());
    if (!picture_.hasAlphaChannel())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), picture_);
}
