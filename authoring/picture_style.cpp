/*
 * Supplies the colours and fonts of question pictures, and tells which face the system really gave
 * for the text font.
 */
#include "picture_style.h"

#include "ui/fonts.h"

#include <QFontInfo>
#include <mutex>

namespace authoring {

const QColor kGround(0x14, 0x32, 0x5a);
const QColor kInk(Qt::white);
const QColor kCodeGround(0x24, 0x4a, 0x7a);
const QColor kCodeInk(0xff, 0xf2, 0xb8);

QFont textFont(int pixels) {
    static std::once_flag substitutes;
    // The substitutes must be installed before the first font is resolved; call_once does it once
    // even with several threads.
    std::call_once(substitutes, [] { ui::installFontSubstitutes(); });
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}

QFont codeFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Consolas"), QStringLiteral("Courier New")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixels);
    return font;
}

// Scales by 17/21, rounded to the nearest pixel: 21 gives 17, 18 gives 15, 16 gives 13.
int codePixelsFor(int textPixels) {
    return qMax(kSmallestCodePixels, (textPixels * 17 + 10) / 21);
}

QString resolvedTextFamily() {
    // QFontInfo reports the face in use, not the one asked for.
    return QFontInfo(textFont(kLargestTextPixels)).family();
}

bool chineseFaceFound() {
    const QString family = resolvedTextFamily();
    return family.startsWith(QLatin1String("AR PL")) || family == QStringLiteral("宋体") ||
           family.compare(QLatin1String("SimSun"), Qt::CaseInsensitive) == 0;
}

} // namespace authoring
