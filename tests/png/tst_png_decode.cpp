/*
 * Checks pic::decodePng from both sides: complete PNG files have to decode to the expected pixels,
 * while cut, damaged, foreign or oversized input has to be refused with a stated problem. Input
 * comes either from Qt's image writer or from helpers that assemble a file chunk by chunk, with
 * lengths and CRCs computed to match. The hand-made files reach headers and bodies that the writer
 * would not produce. Decoded and expected pictures are compared in one common pixel format, so the
 * format the decoder picks does not matter.
 */
#include "png/png_decode.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <QtTest>

namespace {

// The CRC-32 that PNG uses, worked out bit by bit without a table. The register starts as all ones
// and is inverted at the end, so empty input gives 0 and the four bytes "IEND" give 0xae426082.
quint32 pngCrc(const QByteArray& bytes) {
    quint32 c = 0xffffffffu;
    for (char ch : bytes) {
        // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
        // flip the upper 24 bits of the register as well.
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// PNG stores its integers with the highest byte first: 13 becomes 00 00 00 0d on any machine.
QByteArray bigEndian(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

// The length counts the data alone, while the CRC covers type and data but not the length. An
// empty chunk therefore takes 4 + 4 + 0 + 4 = 12 bytes.
QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    return bigEndian(quint32(data.size())) + type + data + bigEndian(pngCrc(type + data));
}

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Makes the 13 data bytes of the header chunk. Nothing is checked here, so a test can ask for a
// zero or an oversized side and still get a chunk with a correct CRC. Colour type 0 is grey and 2
// is RGB; interlace 1 means Adam7.
QByteArray ihdr(quint32 width, quint32 height, char bitDepth, char colourType, char interlace) {
    QByteArray data = bigEndian(width) + bigEndian(height);
    data += bitDepth;
    data += colourType;
    // This has to be a char: the string "\0" would count as empty and add no byte.
    data += '\0'; // deflate
    data += '\0'; // adaptive filtering
    data += interlace;
    return chunk("IHDR", data);
}

// A zlib stream (qCompress puts a 4-byte length in front of one).
QByteArray zlibStream(const QByteArray& raw) {
    return qCompress(raw).mid(4);
}

QByteArray encoded(const QImage& image, const char* format = "png") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The write fails when Qt has no writer for the format. The empty result tells the caller so.
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

// Each channel changes at its own rate along x, y or both, so swapped channels, rows or columns
// show up in a comparison. Pixel (1, 2) gets red 37, green 106, blue 33 and, for ARGB32, alpha 69.
// The colours are set in ARGB32 first because qRgba values fit that format directly; only then is
// the image converted.
QImage pattern(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37) & 0xff, (y * 53) & 0xff, ((x + y) * 11) & 0xff,
                                 format == QImage::Format_ARGB32 ? (x * 29 + 40) & 0xff : 0xff));
    return image.convertToFormat(format);
}

QImage greyPattern(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    // Rows are reached through scanLine because QImage pads each one to a multiple of four bytes:
    // 33 grey pixels occupy 36.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar((x * 31 + y * 17) & 0xff);
    return image;
}

// An 8-bit grey picture stored with Adam7 interlacing; Qt writes no
// interlaced files itself.
QByteArray interlacedGrey(const QImage& grey) {
    // The first pixel of a pass and its steps across and down.
    struct Pass {
        int x0, y0, dx, dy;
    };
    // The order here is the order in the stream. Together the passes take each pixel once: in an
    // 8x8 block they hold 1, 1, 2, 4, 8, 16 and 32 pixels, 64 in all.
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const Pass& p : passes) {
        // A pass without pixels leaves nothing in the stream, not even filter bytes. For a 1x1
        // picture only the first pass remains, so the raw data is two bytes long.
        if (p.x0 >= grey.width() || p.y0 >= grey.height())
            continue;
        for (int y = p.y0; y < grey.height(); y += p.dy) {
            raw += '\0'; // no filter
            for (int x = p.x0; x < grey.width(); x += p.dx)
                raw += char(grey.constScanLine(y)[x]);
        }
    }
    return kSignature + ihdr(quint32(grey.width()), quint32(grey.height()), 8, 0, 1) +
           chunk("IDAT", zlibStream(raw)) + chunk("IEND", QByteArray());
}

// A structurally sound file with the given header and a tiny image body.
QByteArray withHeader(quint32 width, quint32 height) {
    // The body inflates to one filter byte and one grey sample, whatever size the header claims.
    return kSignature + ihdr(width, height, 8, 0, 0) +
           chunk("IDAT", zlibStream(QByteArray(2, '\0'))) + chunk("IEND", QByteArray());
}

// A complete all-black grey picture of the given size.
QByteArray blackGrey(quint32 width, quint32 height) {
    // Every row is a filter byte 0 (no filter) followed by one zero sample per pixel. The factors
    // are widened before they are multiplied, so the product is not formed in quint32.
    const QByteArray raw(qsizetype(height) * (1 + qsizetype(width)), '\0');
    return kSignature + ihdr(width, height, 8, 0, 0) + chunk("IDAT", zlibStream(raw)) +
           chunk("IEND", QByteArray());
}

// A hand-made 1x1 GIF.
const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                      "\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00\x3b",
                      43);

QByteArray jpegBytes() {
    const QByteArray written = encoded(pattern(16, 16, QImage::Format_RGB32), "jpeg");
    if (!written.isEmpty())
        return written;
    // Without Qt's JPEG plugin: the start of a JFIF file is enough to be refused.
    return QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                      "\xff\xd9",
                      24);
}

// Works on its own copy, so the caller's bytes stay intact. XOR with a value other than zero is
// certain to change the byte, whatever it was: 'P' (0x50) becomes 0x0a. The position must lie
// inside the array.
QByteArray corrupted(QByteArray bytes, qsizetype at) {
    bytes.data()[at] = char(bytes.at(at) ^ 0x5a);
    return bytes;
}

// Brings both sides of a comparison to the same format, with alpha 255 where the source has none.
// A picture of 16 bits a channel is thus compared at 8 bits.
QImage asArgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name with _data to
// fill its table, so the names of a pair have to change together.
class PngDecodeTest : public QObject {
    Q_OBJECT
private slots:
    void acceptsCompletePictures_data();
    void acceptsCompletePictures();
    void refusesAnythingElse_data();
    void refusesAnythingElse();
};

void PngDecodeTest::acceptsCompletePictures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");

    const QImage rgb = pattern(754, 320, QImage::Format_RGB32);
    QTest::newRow("rgb question-sized") << encoded(rgb) << rgb;
    const QImage alpha = pattern(40, 30, QImage::Format_ARGB32);
    QTest::newRow("rgb with alpha") << encoded(alpha) << alpha;
    const QImage grey = greyPattern(33, 17);
    QTest::newRow("grey") << encoded(grey) << grey;
    // The expected picture is the one already reduced to a palette, so colours lost in that step
    // do not count against the decoder.
    const QImage palette =
        pattern(25, 20, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("palette") << encoded(palette) << palette;
    const QImage mono = pattern(19, 7, QImage::Format_RGB32).convertToFormat(QImage::Format_Mono);
    QTest::newRow("one bit") << encoded(mono) << mono;
    const QImage deep =
        pattern(12, 9, QImage::Format_ARGB32).convertToFormat(QImage::Format_RGBA64);
    QTest::newRow("16 bits a channel") << encoded(deep) << deep;
    const QImage small = greyPattern(13, 11);
    QTest::newRow("interlaced grey") << interlacedGrey(small) << small;
    const QImage dot = greyPattern(1, 1);
    QTest::newRow("interlaced 1x1") << interlacedGrey(dot) << dot;
    // The width sits exactly on the limit, as the counterpart of the refused row with one pixel
    // more; two rows keep the picture small.
    QImage black(int(pic::kMaxPngSide), 2, QImage::Format_Grayscale8);
    black.fill(0);
    QTest::newRow("longest side allowed") << blackGrey(pic::kMaxPngSide, 2) << black;
}

void PngDecodeTest::acceptsCompletePictures() {
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    // Empty bytes mean that the picture could not be written, which would otherwise look like a
    // fault of the decoder.
    QVERIFY(!bytes.isEmpty());

    const pic::PngDecodeResult result = pic::decodePng(bytes);
    // On failure this leaves the function, so the image below is only dereferenced when there is
    // one.
    QVERIFY2(result.ok(), qPrintable(result.problem));
    QCOMPARE(result.image->size(), expected.size());
    QCOMPARE(asArgb(*result.image), asArgb(expected));
}

void PngDecodeTest::refusesAnythingElse_data() {
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = encoded(pattern(60, 40, QImage::Format_RGB32));
    // Skips the four letters of the type, to reach the first byte of the chunk's data.
    const qsizetype idatData = good.indexOf("IDAT") + 4;
    // Without a match indexOf gives -1 and the sum is 3. In a PNG the name cannot come before
    // offset 37: 8 bytes of signature, 25 of header chunk and 4 of length.
    QVERIFY(idatData > 4);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("signature only") << good.left(8);
    // Twenty bytes hold the signature, the chunk's length and type, and the first 4 of its 13 data
    // bytes.
    QTest::newRow("cut inside the header chunk") << good.left(20);
    QTest::newRow("cut inside the image data") << good.left(idatData + 10);
    // Twelve bytes are exactly the empty end chunk, so the picture data itself is still complete.
    QTest::newRow("IEND missing") << good.left(good.size() - 12);
    QTest::newRow("last byte missing") << good.left(good.size() - 1);
    QTest::newRow("one byte in front") << QByteArray(1, '\0') + good;
    QTest::newRow("text in front") << QByteArray("picture:") + good;
    QTest::newRow("byte after IEND") << good + QByteArray(1, '\0');
    QTest::newRow("chunk after IEND") << good + chunk("tEXt", "a\0b");
    // The data changes but the stored CRC does not; the next row does the reverse, with the CRC of
    // the end chunk.
    QTest::newRow("wrong CRC of the data") << corrupted(good, idatData + 5);
    QTest::newRow("wrong CRC field") << corrupted(good, good.size() - 1);
    QTest::newRow("damaged signature") << corrupted(good, 1);
    QTest::newRow("jpeg") << jpegBytes();
    QTest::newRow("gif") << kGif;
    QTest::newRow("bmp") << encoded(pattern(8, 8, QImage::Format_RGB32), "bmp");
    // That is 10000000000 pixels, more than 32 bits can count: a 32-bit product would wrap to
    // 1410065408.
    QTest::newRow("100000 x 100000 header") << withHeader(100000, 100000);
    QTest::newRow("side over the limit") << withHeader(pic::kMaxPngSide + 1, 1);
    QTest::newRow("too many pixels") << withHeader(9000, 9000);
    QTest::newRow("zero width") << withHeader(0, 5);
    QTest::newRow("no image data")
        << kSignature + ihdr(4, 4, 8, 0, 0) + chunk("IEND", QByteArray());
    // The chunk's CRC is correct, so the fault only shows when the data is inflated.
    QTest::newRow("image data that does not inflate") << kSignature + ihdr(4, 4, 8, 0, 0) +
                                                             chunk("IDAT", "not deflate data") +
                                                             chunk("IEND", QByteArray());
    // RGB at 64x64 needs 64 * (1 + 3 * 64) = 12352 bytes after inflating, and only 10 are there.
    QTest::newRow("image data too short for the header")
        << kSignature + ihdr(64, 64, 8, 2, 0) + chunk("IDAT", zlibStream(QByteArray(10, '\0'))) +
               chunk("IEND", QByteArray());
}

void PngDecodeTest::refusesAnythingElse() {
    QFETCH(QByteArray, bytes);

    const pic::PngDecodeResult result = pic::decodePng(bytes);
    QVERIFY(!result.ok());
    QVERIFY(!result.problem.isEmpty());
}

// QImage needs no GUI application, but image plugins such as the one for JPEG are looked up
// through the paths of QCoreApplication, which this macro creates.
QTEST_GUILESS_MAIN(PngDecodeTest)
#include "tst_png_decode.moc"
