/*
 * Classifies a stored picture value and keeps its bytes for hashing. inspectPicture() sorts out
 * Null, values of the wrong type and empty ones first, and only then asks one of the two PNG
 * checks for a size.
 */
#include "picture_info.h"

#include "png_check.h"

#include <QCryptographicHash>

namespace bank {

QString PictureInfo::kindName() const {
    switch (kind) {
    case Kind::Png:
        return QStringLiteral("png");
    case Kind::Empty:
        return QStringLiteral("empty");
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Invalid:
        // Leaves the switch for the shared return below, which also catches a value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("invalid");
}

// Null and Empty both hash zero bytes, so they give the same 64-digit digest and only the kind
// tells them apart.
QString PictureInfo::sha256() const {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

PictureInfo inspectPicture(const jet::Value& value, PngJudgement judgement) {
    PictureInfo info;
    if (value.isNull())
        return info;
    if (value.kind() != jet::Value::Kind::Bytes) {
        // Not a long binary value at all: the program cannot show it.
        info.kind = PictureInfo::Kind::Invalid;
        // Keeps the text form so that the digest still reflects what is stored.
        info.bytes = value.asText().toUtf8();
        return info;
    }
    info.bytes = value.toBytes();
    if (info.bytes.isEmpty()) {
        info.kind = PictureInfo::Kind::Empty;
        return info;
    }
    // The header check saves the decoding but may accept a picture that FullDecode would call
    // Invalid.
    const PngSize size = judgement == PngJudgement::FullDecode ? decodedPngSize(info.bytes)
                                                               : headerPngSize(info.bytes);
    if (size.valid) {
        info.kind = PictureInfo::Kind::Png;
        info.width = size.width;
        info.height = size.height;
    } else {
        info.kind = PictureInfo::Kind::Invalid;
    }
    return info;
}

} // namespace bank
