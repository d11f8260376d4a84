#pragma once

#include "ole_package.h"

#include "database/jet/value.h"

#include <QByteArray>
#include <QString>

namespace bank {

// What a stored question picture is: judged from its PNG header, or by
// decoding it completely with the program's own PNG decoder. A picture that
// Access's "Insert Object" wrapped in OLE data is told apart, with the PNG
// inside it where there is one; the program shows neither kind.
struct PictureInfo {
    enum class Kind { Png, Empty, Null, Invalid, OleWrappedPng, OleWrapped };
    Kind kind = Kind::Null;
    int width = 0; // for Png and OleWrappedPng: the PNG's size
    int height = 0;
    QByteArray bytes; // the stored bytes (empty for Null)
    QByteArray png;   // the PNG file: for Png the stored bytes, for OleWrappedPng the one inside
    OlePackage ole;   // for OleWrappedPng and OleWrapped: what the wrapper held

    QString kindName() const; // "png", "empty", "null", "invalid", "ole-png", "ole"
    QString sha256() const;   // hex digest of the stored bytes
    bool oleWrapped() const { return kind == Kind::OleWrappedPng || kind == Kind::OleWrapped; }
};

enum class PngJudgement { Header, FullDecode };

PictureInfo inspectPicture(const jet::Value& value, PngJudgement judgement);

} // namespace bank
