#pragma once

#include "question_layout.h"

#include <QByteArray>
#include <QImage>

namespace authoring {

// Paints a laid-out question on a picture of the window's picture size;
// `teacherPicture` is drawn into layout.picture when that is not empty.
QImage drawQuestion(const QuestionLayout& layout, const QImage& teacherPicture = QImage());

// The picture as a PNG file.
QByteArray encodePng(const QImage& image);

} // namespace authoring
