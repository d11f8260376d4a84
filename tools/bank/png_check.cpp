#include "png_check.h"

#include "png_decode.h"

#include <QtEndian>

namespace bank {

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray kHeaderStart("\x00\x00\x00\x0dIHDR", 8);
const QByteArray kEnd("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
constexpr int kHeaderChunkSize = 25; // length, type, 13 bytes, CRC

bool validDepth(int colourType, int depth) {
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

} // namespace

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

PngSize headerPngSize(const QByteArray& bytes) {
    PngSize size;
    if (bytes.size() < kSignature.size() + kHeaderChunkSize + kEnd.size() ||
        !bytes.startsWith(kSignature) || bytes.mid(8, 8) != kHeaderStart || !bytes.endsWith(kEnd))
        return size;
    const uchar* header = reinterpret_cast<const uchar*>(bytes.constData()) + 16;
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    const int depth = header[8];
    const int colourType = header[9];
    const bool knownMethods = header[10] == 0 && header[11] == 0 && header[12] <= 1;
    if (width == 0 || height == 0 || width > pic::kMaxPngSide || height > pic::kMaxPngSide ||
        quint64(width) * height > pic::kMaxPngPixels || !validDepth(colourType, depth) ||
        !knownMethods)
        return size;
    size.valid = true;
    size.width = int(width);
    size.height = int(height);
    return size;
}

} // namespace bank
