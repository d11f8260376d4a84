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

} // namespace bank
