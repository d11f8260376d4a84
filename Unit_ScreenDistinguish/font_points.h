#pragma once

#include <QFont>

// Font sizes in whole points at 96 pixels per inch, the resolution the
// layouts are designed for. The program's fonts are given by their
// character height in pixels.
namespace adapt {

constexpr int kDesignPixelsPerInch = 96;

// The size in whole points: a pixel height h gives h x 72 / 96 points,
// halves away from zero; a font given in points keeps its point size.
int fontSizeInPoints(const QFont& font);

// Sets the size to whole points as a character height of
// points x 96 / 72 pixels, halves away from zero (at least one pixel).
void setFontSizeInPoints(QFont& font, int points);

} // namespace adapt
