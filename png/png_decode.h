#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "png_format.h"

namespace pic {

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

// The picture's size read from its header alone, without decoding: set when
// the bytes start with the signature and a well-formed IHDR chunk (known depth,
// colour type and methods) of an accepted size, and end with the IEND chunk.
// A picture that passes may still fail to decode; only decodePng() tells.
std::optional<QSize> pngHeaderSize(const QByteArray& bytes);

} // namespace pic
