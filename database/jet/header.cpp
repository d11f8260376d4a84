/*
 * Turns page 0 of an Access file into a FileHeader and holds the RC4 routine that both the header
 * and the later pages are encoded with. parseHeader checks the signature, picks the page size from
 * the version, decodes the masked block with a fixed key and then reads the encoding key and the
 * password from it. That encoding key is what applyPageEncoding needs for every page after page 0,
 * so the header has to be parsed first.
 */
#include "header.h"

#include "error.h"
#include "jet_format_header.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace jet {

namespace headerformat {

// Converting a double outside the range of the integer type is undefined in C++, hence the checks
// before the cast. The day number 36526.75 becomes 36526, or 0x8EAE, and gives the mask AE 8E 00
// 00.
std::array<unsigned char, 4> passwordDateMask(double creationDate) {
    // Whole days, truncated towards zero and kept within 32 bits.
    qint32 days = 0;
    if (std::isnan(creationDate))
        days = 0;
    else if (creationDate >= 2147483647.0)
        days = std::numeric_limits<qint32>::max();
    else if (creationDate <= -2147483648.0)
        days = std::numeric_limits<qint32>::min();
    else
        days = static_cast<qint32>(creationDate);
    std::array<unsigned char, 4> mask{};
    qToLittleEndian<qint32>(days, mask.data());
    return mask;
}

} // namespace headerformat

namespace {

using namespace headerformat;

[[noreturn]] void notAnAccessFile(const char* detail) {
    throw Error(Error::Kind::Format,
                std::string("这不是可以识别的 Access 数据库文件（") + detail + "）。");
}

// Both names are 15 bytes long and the comparison includes the length, so a longer or shorter name
// does not match.
bool hasEngineName(const QByteArray& page0) {
    const QByteArray name = page0.mid(engineNameOffset, engineNameLength);
    return name == QByteArrayLiteral("Standard Jet DB") ||
           name == QByteArrayLiteral("Standard ACE DB");
}

} // namespace

FileHeader parseHeader(const QByteArray& page0) {
    // The longer Jet 4 length is required for Jet 3 files too, so the copy and the decoding below
    // stay within the data for either version.
    if (page0.size() < maskedBlockOffset + maskedBlockLengthJet4)
        notAnAccessFile("文件太短");
    if (page0.at(0) != 0 || page0.at(headerMarkerOffset) != headerMarker || !hasEngineName(page0))
        notAnAccessFile("文件头不符");

    FileHeader header;
    const int version = static_cast<unsigned char>(page0.at(versionOffset));
    switch (version) {
    case 0:
        header.version = 0;
        header.pageSize = 2048;
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        header.version = version;
        header.pageSize = 4096;
        break;
    default:
        notAnAccessFile("未知的文件版本");
    }

    const bool jet3 = header.version == 0;
    // Decoding works on a copy that starts at offset 0, so page0 stays unchanged and the same
    // offsets apply to both.
    QByteArray decoded = page0.left(maskedBlockOffset + maskedBlockLengthJet4);
    const QByteArray fixedKey(reinterpret_cast<const char*>(maskedBlockKey.data()),
                              int(maskedBlockKey.size()));
    rc4Apply(fixedKey, decoded.data() + maskedBlockOffset,
             jet3 ? maskedBlockLengthJet3 : maskedBlockLengthJet4);
    const auto* bytes = reinterpret_cast<const uchar*>(decoded.constData());

    header.encodingKey = qFromLittleEndian<quint32>(bytes + encodingKeyOffset);

    // Jet 3 keeps one Latin-1 byte per character, without the date mask, and ends the password at
    // the first zero byte.
    if (jet3) {
        QByteArray raw(decoded.constData() + passwordOffset, passwordBytesJet3);
        const int end = raw.indexOf('\0');
        if (end >= 0)
            raw.truncate(end);
        header.password = QString::fromLatin1(raw);
    } else {
        const double created = qFromLittleEndian<double>(bytes + creationDateOffset);
        const auto mask = passwordDateMask(created);
        QString password;
        // Each character is two bytes, low byte first, and the 4-byte mask repeats every two
        // characters. With the mask AE 8E 00 00, the stored bytes EF 8E give 0x0041, the letter A.
        // The end is a character that is zero after unmasking, so the test has to follow the XOR.
        for (int i = 0; i < passwordBytesJet4; i += 2) {
            const uchar lo = bytes[passwordOffset + i] ^ mask[i % 4];
            const uchar hi = bytes[passwordOffset + i + 1] ^ mask[(i + 1) % 4];
            const char16_t ch = char16_t(lo | (hi << 8));
            if (ch == 0)
                break;
            password.append(QChar(ch));
        }
        header.password = password;
    }
    return header;
}

bool passwordMatches(const FileHeader& header, const QString& given) {
    if (header.password.isEmpty())
        return true;
    // Jet compares database passwords exactly, letter case included.
    return header.password == given;
}

void rc4Apply(const QByteArray& key, char* data, int length) {
    if (key.isEmpty() || length <= 0 || data == nullptr)
        return;
    // The state is rebuilt on each call, so a second call with the same key and length restores
    // the data. For the same reason, data encoded in one call cannot be decoded in separate
    // pieces.
    unsigned char state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const int keyLength = key.size();
    unsigned j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + state[i] + k[i % keyLength]) & 0xff;
        std::swap(state[i], state[j]);
    }
    unsigned i = 0;
    j = 0;
    for (int n = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + state[i]) & 0xff;
        std::swap(state[i], state[j]);
        data[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^
                                    state[(state[i] + state[j]) & 0xff]);
    }
}

void applyPageEncoding(quint32 encodingKey, quint32 pageNumber, char* page, int pageSize) {
    if (encodingKey == 0 || pageNumber == 0)
        return;
    char key[4];
    // Mixing in the page number gives each page its own key: encoding key 0x12345678 and page 5
    // give 0x1234567D, stored as 7D 56 34 12. The key stream starts at the page's first byte, so
    // `page` must point there.
    qToLittleEndian<quint32>(encodingKey ^ pageNumber, key);
    rc4Apply(QByteArray(key, 4), page, pageSize);
}

} // namespace jet
