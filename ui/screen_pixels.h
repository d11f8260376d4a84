#pragma once

#include <QImage>

namespace ui {

// The format a window's pixels are kept in on every platform we paint on:
// a picture already in it is painted by copying its rows, with no
// conversion at each paint.
QImage::Format screenFormat(bool hasAlpha);

// `picture` in the screen format. Writes into `reuse` when it is already
// the right size and format and nobody else shares it, so that showing one
// picture after another does not take new memory each time.
QImage toScreenPixels(const QImage& picture, QImage reuse = QImage());

} // namespace ui
