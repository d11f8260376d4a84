#pragma once

#include "question_model.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace authoring {

struct PlacedText {
    QRect rect;
    QString text; // wrapped within rect
    ScriptRuns scripts;
};

struct PlacedCode {
    QRect box;
    QStringList lines;
};

// Where everything of one question goes on its picture, at one text size.
struct QuestionLayout {
    int textPixels = 0;
    int codePixels = 0;
    int optionsPerRow = 0; // 4, 2 or 1
    std::vector<PlacedText> texts;
    std::vector<PlacedCode> codes;
    QRect picture; // the teacher's picture, scaled to this; empty when none
};

struct LayoutResult {
    std::optional<QuestionLayout> layout;
    QString problem; // why it does not fit, when there is no layout
    int line = 0;    // the source line the problem is at; 0: the question's line
};

// Lays the question out at the largest text size at which it fits: stem text
// wrapped, code unwrapped, the options four in a row, two in a row or one a
// line (wrapped) as they fit, a picture of `pictureSize` (when valid) on the
// right, scaled down where needed. The code of a program several questions
// share goes into two columns when one column does not fit at any size.
LayoutResult layOutQuestion(const SourceQuestion& question, QSize pictureSize = QSize());

} // namespace authoring
