/*
 * Classifies a stored picture value and finds the PNG in it, if any. inspectPicture tries the
 * bytes as a PNG first and unwraps OLE data only when that fails, judging the packaged file by the
 * same PngJudgement.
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
    case Kind::OleWrappedPng:
        return QStringLiteral("ole-png");
    case Kind::OleWrapped:
        return QStringLiteral("ole");
    case Kind::Invalid:
        break;
    }
    return QStringLiteral("invalid");
}

// Null and Empty both hash zero bytes and share a digest; kindName tells them apart.
QString PictureInfo::sha256() const {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

namespace {

PngSize judged(const QByteArray& bytes, PngJudgement judgement) {
    return judgement == PngJudgement::FullDecode ? decodedPngSize(bytes) : headerPngSize(bytes);
}

} // namespace

PictureInfo inspectPicture(const jet::Value& value, PngJudgement judgement) {
    PictureInfo info;
    // A new PictureInfo already has kind Null.
    if (value.isNull())
        return info;
    if (value.kind() != jet::Value::Kind::Bytes) {
        // Not a long binary value at all: the program cannot show it.
        info.kind = PictureInfo::Kind::Invalid;
        info.bytes = value.asText().toUtf8();
        return info;
    }
    info.bytes = value.toBytes();
    if (info.bytes.isEmpty()) {
        info.kind = PictureInfo::Kind::Empty;
        return info;
    }
    PngSize size = judged(info.bytes, judgement);
    if (size.valid) {
        info.kind = PictureInfo::Kind::Png;
        info.png = info.bytes;
    } else {
        info.ole = unwrapOlePackage(info.bytes);
        if (info.ole.kind == OlePackage::Kind::NotOle) {
            info.kind = PictureInfo::Kind::Invalid;
            return info;
        }
        // Holds for a damaged object, another class or a packaged file that is not a PNG; it is
        // raised to OleWrappedPng only once the inner file passes.
        info.kind = PictureInfo::Kind::OleWrapped;
        if (info.ole.kind != OlePackage::Kind::File)
            return info;
        size = judged(info.ole.file, judgement);
        if (!size.valid)
            return info;
        info.kind = PictureInfo::Kind::OleWrappedPng;
        info.png = info.ole.file;
    }
    // Both PNG cases meet here, with size taken from the bare or the packaged file; the other
    // kinds have returned and keep 0 by 0.
    info.width = size.width;
    info.height = size.height;
    return info;
}

} // namespace bank
