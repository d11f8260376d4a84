#pragma once

// Characters no face of the pictures can draw.

#include "question_model.h"

#include <QStringList>

namespace authoring {

// One warning per question and character that neither the text faces (Song,
// Kai) nor the code faces have: it would be drawn as an empty box.
// Needs a QGuiApplication.
QStringList missingCharacterWarnings(const std::vector<SourceQuestion>& questions);

} // namespace authoring
