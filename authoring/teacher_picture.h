#pragma once

// A picture a teacher names in a question ("图片：tree.jpg"): PNG, JPEG, BMP or GIF.

#include "question_model.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

namespace authoring {

struct TeacherPicture {
    QImage image;
    QString problem; // why it cannot be used; empty when the image is good
};

// Decodes the bytes of the file `name` by what they hold, not by the name's
// ending: PNG with the program's own decoder, the others with Qt's readers;
// a GIF gives its first frame.
TeacherPicture decodeTeacherPicture(const QByteArray& bytes, const QString& name);

// Reads the file at `path`, named `name` in the question, and decodes it; a
// file that is missing or cannot be read is a problem too.
TeacherPicture loadTeacherPicture(const QString& path, const QString& name);

// The picture of question `q`: the bytes a reader took from the file when it
// holds them, else the file the question names, in `base`. An empty image and
// no problem when the question has no picture.
TeacherPicture teacherPictureOf(const SourceQuestion& q, const QDir& base);

} // namespace authoring
