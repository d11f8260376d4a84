#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace pic {

// Largest picture accepted: a question picture is a few hundred pixels a side,
// so anything near these limits is damaged or built to exhaust memory.
constexpr quint32 kMaxPngSide = 10000;
constexpr quint64 kMaxPngPixels = 64ull * 1000 * 1000;

struct PngDecodeResult {
    std::optional<QImage> image; // set on success
    QString problem;             // on failure: what is wrong, in plain Chinese
    bool ok() const { return image.has_value(); }
};

// Decodes exactly one complete PNG file: the signature at offset 0, a chunk
// structure that runs cleanly from IHDR to IEND with nothing after it, every
// chunk CRC right, a picture size within the limits above, and a decoder that
// succeeds. Anything else (another format, a truncated file, bytes before the
// signature or after IEND) fails.
PngDecodeResult decodePng(const QByteArray& bytes);

} // namespace pic
