#include "text_codec.h"

namespace jet::detail {

QString decodeJet4Text(const char* data, int length) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    QString out;
    if (length >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        // Compressed: one byte per character until a 0 byte switches to two
        // bytes per character, and the next 0 byte switches back.
        out.reserve(length);
        bool compressed = true;
        int i = 2;
        while (i < length) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out.append(QChar(char16_t(p[i])));
                ++i;
            } else if (i + 1 < length) {
                out.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
                i += 2;
            } else {
                break;
            }
        }
        return out;
    }
    out.resize(length / 2);
    for (int i = 0; i < length / 2; ++i)
        out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return out;
}

QString decodeJet3Text(const char* data, int length) {
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F.
    static const char16_t high[32] = {
        0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
        0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};
    QString out(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        out[i] = (c >= 0x80 && c < 0xa0) ? QChar(high[c - 0x80]) : QChar(char16_t(c));
    }
    return out;
}

// UCS-2 little-endian. A text that starts with U+FEFF would read as the
// marker of compressed text, so it is written as compressed text that
// switches to plain UCS-2 at once (possible when no character has a zero
// low byte, which would switch back).
bool encodeJet4Text(const QString& text, QByteArray& out) {
    out.clear();
    const bool looksCompressed = !text.isEmpty() && text.at(0).unicode() == 0xfeff;
    if (looksCompressed) {
        for (QChar ch : text)
            if ((ch.unicode() & 0xff) == 0)
                return false;
        out.append(char(0xff)).append(char(0xfe)).append('\0');
    }
    out.reserve(out.size() + text.size() * 2);
    for (QChar ch : text) {
        out.append(char(ch.unicode() & 0xff));
        out.append(char(ch.unicode() >> 8));
    }
    return true;
}

} // namespace jet::detail
