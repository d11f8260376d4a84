#pragma once

#include "question_source.h"

#include <QImage>

// Size of the picture area of the main window at the designed screen size.
constexpr int kPictureWidth = 754;
constexpr int kPictureHeight = 320;

// Draws one question (text wrapped within the width, code in a monospaced
// face, the four choices in one, two or four rows) on a white picture.
// Throws SourceError when the question does not fit.
QImage renderQuestion(const SampleQuestion& question);

// The faces used, as the font system resolved them (for a warning when the
// CJK face is missing).
QString resolvedTextFamily();
