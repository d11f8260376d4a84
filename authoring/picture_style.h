#pragma once

// How a question picture looks: its size, margins, colours and faces.

#include <QColor>
#include <QFont>
#include <QString>

namespace authoring {

// The picture area of the main window at the designed screen size.
constexpr int kPictureWidth = 754;
constexpr int kPictureHeight = 320;

// The program writes the question number ("12、", white, 16 px) over the
// top-left corner: the text starts below it.
constexpr int kMarginX = 22;
constexpr int kMarginTop = 22;
constexpr int kMarginBottom = 10;

// Text sizes tried from the largest down; below the last a pupil would strain.
constexpr int kLargestTextPixels = 21;
constexpr int kSmallestTextPixels = 16;
// Code is drawn a little smaller than the text, never below this.
constexpr int kSmallestCodePixels = 13;

// Room between a code box's edge and its text.
constexpr int kCodePadding = 6;

extern const QColor kGround;
extern const QColor kInk;
extern const QColor kCodeGround;
extern const QColor kCodeInk;

// The window's Song face (its substitutes installed), for the question text.
QFont textFont(int pixels);
// DejaVu Sans Mono, for code.
QFont codeFont(int pixels);
int codePixelsFor(int textPixels);

// The face the text font resolved to, for a warning when the Chinese face is missing.
QString resolvedTextFamily();
bool chineseFaceFound();

} // namespace authoring
