#include "timage.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
}

void TImage::setPicture(const QImage& image)
{
    picture_ = image;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    // Pixels as they are: a picture made for another DPI is not rescaled.
    QImage shown = picture_;
    shown.setDevicePixelRatio(1.0);
    painter.drawImage(QPoint(0, 0), shown);
}
