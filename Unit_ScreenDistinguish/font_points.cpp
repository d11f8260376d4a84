/*
 * Converts font sizes between whole points and pixel heights at 96 pixels per inch.
 */
#include "font_points.h"

#include "extended_arithmetic.h"

#include <algorithm>
#include <cmath>

namespace adapt {

namespace {
constexpr int kPointsPerInch = 72;
}

int fontSizeInPoints(const QFont& font) {
    // pixelSize() is -1 for a font set in points; its point size is then rounded, halves away from
    // zero.
    if (font.pixelSize() > 0)
        return static_cast<int>(
            mulDivHalfAway(font.pixelSize(), kPointsPerInch, kDesignPixelsPerInch));
    const double points = font.pointSizeF();
    return static_cast<int>(points < 0 ? -std::floor(-points + 0.5) : std::floor(points + 0.5));
}

void setFontSizeInPoints(QFont& font, int points) {
    const auto pixels = mulDivHalfAway(points, kDesignPixelsPerInch, kPointsPerInch);
    font.setPixelSize(static_cast<int>(std::max<std::int64_t>(pixels, 1)));
}

} // namespace adapt
