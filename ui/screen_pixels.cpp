#include "screen_pixels.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

quint32 opaqueGrey(uchar level) {
    return 0xff000000u | quint32(level) * 0x010101u;
}

// One row of grey levels as opaque 0xffRRGGBB pixels. Question pictures are
// grey, and this is the whole cost of showing one beyond decoding it: done
// sixteen pixels at a time where the processor allows.
void greyRowToScreen(const uchar* grey, quint32* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi8(char(0xff));
    for (; x + 16 <= width; x += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        const __m128i gg0 = _mm_unpacklo_epi8(g, g); // g0 g0 g1 g1 ...
        const __m128i gg1 = _mm_unpackhi_epi8(g, g);
        const __m128i ga0 = _mm_unpacklo_epi8(g, opaque); // g0 ff g1 ff ...
        const __m128i ga1 = _mm_unpackhi_epi8(g, opaque);
        auto* to = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(gg0, ga0)); // g0 g0 g0 ff ...
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(gg0, ga0));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(gg1, ga1));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(gg1, ga1));
    }
#endif
    for (; x < width; ++x)
        out[x] = opaqueGrey(grey[x]);
}

bool canWriteInto(const QImage& reuse, const QImage& picture, QImage::Format format) {
    // A shared image would be copied on the first write anyway.
    return !reuse.isNull() && reuse.isDetached() && reuse.size() == picture.size() &&
           reuse.format() == format;
}

} // namespace

QImage::Format screenFormat(bool hasAlpha) {
    return hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QImage toScreenPixels(const QImage& picture, QImage reuse) {
    if (picture.isNull())
        return QImage();
    const QImage::Format format = screenFormat(picture.hasAlphaChannel());
    if (picture.format() == format)
        return picture;
    if (picture.format() != QImage::Format_Grayscale8)
        return picture.convertToFormat(format);

    QImage screen =
        canWriteInto(reuse, picture, format) ? std::move(reuse) : QImage(picture.size(), format);
    if (screen.isNull())
        return picture.convertToFormat(format);
    for (int y = 0; y < picture.height(); ++y)
        greyRowToScreen(picture.constScanLine(y), reinterpret_cast<quint32*>(screen.scanLine(y)),
                        picture.width());
    screen.setDotsPerMeterX(picture.dotsPerMeterX());
    screen.setDotsPerMeterY(picture.dotsPerMeterY());
    return screen;
}

} // namespace ui
