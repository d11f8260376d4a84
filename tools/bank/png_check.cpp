/*
 * Wraps the two PNG readers in one result type, whose default state means not valid.
 */
#include "png_check.h"

#include "png/png_decode.h"

namespace bank {

PngSize decodedPngSize(const QByteArray& bytes) {
    PngSize size;
    const pic::PngDecodeResult result = pic::decodePng(bytes);
    // Returns before result.image is touched, as there is an image to measure only after success.
    if (!result.ok())
        return size;
    size.valid = true;
    size.width = result.image->width();
    size.height = result.image->height();
    return size;
}

PngSize headerPngSize(const QByteArray& bytes) {
    PngSize size;
    if (const std::optional<QSize> read = pic::pngHeaderSize(bytes)) {
        size.valid = true;
        size.width = read->width();
        size.height = read->height();
    }
    return size;
}

} // namespace bank
