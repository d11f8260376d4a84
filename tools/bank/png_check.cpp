#include "png_check.h"

#include "png_decode.h"

namespace bank {

PngSize decodedPngSize(const QByteArray& bytes) {
    PngSize size;
    const pic::PngDecodeResult result = pic::decodePng(bytes);
    if (!result.ok())
        return size;
    size.valid = true;
    size.width = result.image->width();
    size.height = result.image->height();
    return size;
}

} // namespace bank
