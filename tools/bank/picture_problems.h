#pragma once

#include "picture_info.h"

#include <QString>
#include <QStringList>

namespace bank {

// What is wrong with a stored picture, in one sentence; empty for a PNG.
QString pictureProblem(const PictureInfo& picture);

// How many pictures of a bank are wrapped in OLE data, and in how many of
// them there is a PNG that export can take out.
struct OleWrappedCount {
    int withPng = 0;
    int withoutPng = 0;
    void add(const PictureInfo& picture);
    int total() const { return withPng + withoutPng; }
};

// The lines that tell, under a command's output, that pictures are wrapped
// in OLE data (`notice`: how many, for commands that do not name each) and
// how to mend the bank `bankPath`. None when no picture is wrapped.
QStringList oleWrappedAdvice(const OleWrappedCount& count, const QString& bankPath, bool notice);

} // namespace bank
