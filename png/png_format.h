#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pic {

// The eight bytes every PNG file starts with.
inline const QByteArray& pngSignature() {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// Largest picture accepted: a question picture is a few hundred pixels a side,
// so anything near these limits is damaged or built to exhaust memory.
constexpr quint32 kMaxPngSide = 10000;
constexpr quint64 kMaxPngPixels = 64ull * 1000 * 1000;

inline bool pngSizeAccepted(quint32 width, quint32 height) {
    return width != 0 && height != 0 && width <= kMaxPngSide && height <= kMaxPngSide &&
           quint64(width) * height <= kMaxPngPixels;
}

} // namespace pic
