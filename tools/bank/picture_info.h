#pragma once

#include "database/jet/value.h"

#include <QByteArray>
#include <QString>

namespace bank {

// What a stored question picture is: judged from its PNG header, or by
// decoding it completely with the program's own PNG decoder.
struct PictureInfo {
    enum class Kind { Png, Empty, Null, Invalid };
    Kind kind = Kind::Null;
    int width = 0; // for Png only
    int height = 0;
    QByteArray bytes; // the stored bytes (empty for Null)

    QString kindName() const; // "png", "empty", "null", "invalid"
    QString sha256() const;   // hex digest of the stored bytes
};

enum class PngJudgement { Header, FullDecode };

PictureInfo inspectPicture(const jet::Value& value, PngJudgement judgement);

} // namespace bank
