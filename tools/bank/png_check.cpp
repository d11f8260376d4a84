#include "png_check.h"

#include <QBuffer>
#include <QImageReader>

namespace bank {

// Interim: Qt's reader until the program's decoder is in place.
PngSize decodedPngSize(const QByteArray& bytes) {
    PngSize size;
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return size;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    if (image.isNull())
        return size;
    size.valid = true;
    size.width = image.width();
    size.height = image.height();
    return size;
}

} // namespace bank
