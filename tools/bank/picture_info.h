#pragma once

#include "jet/value.h"

#include <QByteArray>
#include <QString>

namespace bank {

// What a stored question picture is, judged with the program's own PNG decoder.
struct PictureInfo {
    enum class Kind { Png, Empty, Null, Invalid };
    Kind kind = Kind::Null;
    int width = 0; // for Png only
    int height = 0;
    QByteArray bytes; // the stored bytes (empty for Null)

    QString kindName() const; // "png", "empty", "null", "invalid"
    QString sha256() const;   // hex digest of the stored bytes
};

PictureInfo inspectPicture(const jet::Value& value);

} // namespace bank
