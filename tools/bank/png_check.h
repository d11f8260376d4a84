#pragma once

#include <QByteArray>

namespace bank {

struct PngSize {
    bool valid = false;
    int width = 0;
    int height = 0;
};

// Decodes the bytes completely with the decoder the program uses to show a
// question; valid only when they are one complete, valid PNG file.
PngSize decodedPngSize(const QByteArray& bytes);

// Reads the size from the PNG header alone, without decoding: valid when the
// bytes start with the PNG signature and a well-formed IHDR chunk whose size
// the program accepts, and end with the IEND chunk. A picture that passes
// may still fail to decode; only decodedPngSize() tells.
PngSize headerPngSize(const QByteArray& bytes);

} // namespace bank
