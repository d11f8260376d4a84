/*
 * Checks PNG bytes held in memory and turns them into a picture. decodePng() walks the whole chunk
 * structure first, then tests the size given in the header, and only then hands the bytes to Qt,
 * so broken structure or an oversized header is rejected before decoding starts. pngHeaderSize()
 * takes a shorter path: it compares the fixed parts at both ends of the data and reads the header
 * fields at known offsets, without computing a checksum. Both report failure through the return
 * value.
 */
#include "png_decode.h"

#include "png_qt_compat.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <array>

namespace pic {

namespace {

// Entry n is what byte n becomes after eight shifts through the bit-reversed CRC-32 polynomial.
// For n = 128, seven shifts leave 1 and the eighth gives 0xedb88320. The table is built once, on
// the first call.
const std::array<quint32, 256>& crcTable() {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

quint32 crc32(const char* data, qsizetype size) {
    const auto& table = crcTable();
    quint32 c = 0xffffffffu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// The quint8 casts keep a byte of 0x80 or more from being sign-extended into the higher bits where
// char is signed. Bytes 00 00 01 2c give 300.
quint32 readBigEndian32(const char* p) {
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) |
           (quint32(quint8(p[2])) << 8) | quint32(quint8(p[3]));
}

bool isChunkTypeLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

PngDecodeResult failure(const char* problem) {
    PngDecodeResult result;
    result.problem = QString::fromUtf8(problem);
    return result;
}

struct ImageHeader {
    quint32 width = 0;
    quint32 height = 0;
};

// Walks the chunks from the signature to IEND; returns the problem found, or
// nullptr with the header filled in.
const char* checkStructure(const QByteArray& bytes, ImageHeader& header) {
    if (!bytes.startsWith(pngSignature()))
        return "数据不是 PNG 图片。";

    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = pngSignature().size();
    bool first = true;
    bool sawImageData = false;
    while (true) {
        // Even an empty chunk takes 12 bytes: length, type and CRC. Data that stops before IEND
        // also ends here.
        if (size - pos < 12)
            return "PNG 图片不完整。";
        const quint32 length = readBigEndian32(data + pos);
        const char* type = data + pos + 4;
        if (length > 0x7fffffffu ||
            !std::all_of(type, type + 4, [](char c) { return isChunkTypeLetter(c); }))
            return "PNG 图片已损坏。";
        // The check above keeps the right side from going negative. Past this point the body and
        // its CRC lie within the data.
        if (qsizetype(length) > size - pos - 12)
            return "PNG 图片不完整。";
        const char* body = type + 4;
        // The CRC covers type and body but not the length field, hence length + 4 bytes from
        // `type`.
        if (crc32(type, qsizetype(length) + 4) != readBigEndian32(body + length))
            return "PNG 图片已损坏（校验和不符）。";

        const QByteArray typeName(type, 4);
        if (first) {
            // Exactly 13 bytes, so the two reads below stay inside the body.
            if (typeName != "IHDR" || length != 13)
                return "PNG 图片已损坏。";
            header.width = readBigEndian32(body);
            header.height = readBigEndian32(body + 4);
            first = false;
        } else if (typeName == "IHDR") {
            return "PNG 图片已损坏。";
        }
        if (typeName == "IDAT")
            sawImageData = true;
        pos += 12 + qsizetype(length);
        if (typeName == "IEND") {
            if (length != 0 || !sawImageData)
                return "PNG 图片已损坏。";
            if (pos != size)
                return "PNG 图片之后还有多余的数据。";
            return nullptr;
        }
    }
}

// The bit depths PNG allows for each colour type; palette pictures (3) stop at 8 bits.
bool knownDepth(int colourType, int depth) {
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

std::optional<QSize> pngHeaderSize(const QByteArray& bytes) {
    // The lengths are given because the literals hold zero bytes, which would otherwise end them
    // early.
    static const QByteArray headerStart("\x00\x00\x00\x0dIHDR", 8);
    static const QByteArray end("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
    constexpr int headerChunkSize = 25; // length, type, 13 bytes, CRC
    const qsizetype signatureSize = pngSignature().size();
    // At least 8 + 25 + 12 = 45 bytes, so header and end cannot overlap and the fixed offsets
    // below are in range.
    if (bytes.size() < signatureSize + headerChunkSize + end.size() ||
        !bytes.startsWith(pngSignature()) || bytes.mid(signatureSize, 8) != headerStart ||
        !bytes.endsWith(end))
        return std::nullopt;
    const char* header = bytes.constData() + signatureSize + 8;
    const quint32 width = readBigEndian32(header);
    const quint32 height = readBigEndian32(header + 4);
    const int depth = quint8(header[8]);
    const int colourType = quint8(header[9]);
    // Compression and filter method must be 0, interlace 0 or 1.
    const bool knownMethods = header[10] == 0 && header[11] == 0 && quint8(header[12]) <= 1;
    if (!pngSizeAccepted(width, height) || !knownDepth(colourType, depth) || !knownMethods)
        return std::nullopt;
    return QSize(int(width), int(height));
}

PngDecodeResult decodePng(const QByteArray& bytes) {
    ImageHeader header;
    if (const char* problem = checkStructure(bytes, header))
        return failure(problem);
    if (!pngSizeAccepted(header.width, header.height))
        return failure("PNG 图片的尺寸超出了允许的范围。");

    // Room for the largest accepted picture at 4 bytes a pixel.
    setImageAllocationLimit(int(kMaxPngPixels * 4 / (1024 * 1024)) + 1);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // With both kinds of detection off, only the PNG decoder named above is tried.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image;
    if (!reader.read(&image) || image.isNull() || quint32(image.width()) != header.width ||
        quint32(image.height()) != header.height)
        return failure("PNG 图片无法解码。");

    PngDecodeResult result;
    result.image = std::move(image);
    return result;
}

} // namespace pic
