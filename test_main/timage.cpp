#include "timage.h"

#include "ui/screen_pixels.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
}

void TImage::setPicture(const QImage& image) {
    // Kept in the window's own pixel format, so that painting only copies
    // rows; the memory of the previous picture is written over when it fits.
    // Pixels as they are, whatever DPI the picture was made for.
    picture_ = ui::toScreenPixels(image, std::move(picture_));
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
