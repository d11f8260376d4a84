#pragma once

// Little-endian fields inside pages and rows.

#include <QByteArray>
#include <QtGlobal>

namespace jet::detail {

inline quint32 le16(const char* b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}
inline quint32 le32(const char* b, int at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
inline quint32 le16(const QByteArray& b, int at) {
    return le16(b.constData(), at);
}
inline quint32 le32(const QByteArray& b, int at) {
    return le32(b.constData(), at);
}
inline void putLe16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
inline void putLe32(QByteArray& b, int at, quint32 v) {
    putLe16(b, at, v & 0xffff);
    putLe16(b, at + 2, v >> 16);
}
// The low `bytes` bytes of v, least significant first.
inline void putLe(QByteArray& b, int at, int bytes, quint64 v) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Index keys and index pages keep some numbers most significant byte first.
inline quint32 be(const QByteArray& b, int at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}
inline void appendBe(QByteArray& b, quint64 v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
}

} // namespace jet::detail
