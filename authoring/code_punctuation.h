#pragma once

// Program code as Word's AutoCorrect and a Chinese input method leave it:
// curly quotes (‘A’, “Hello”) and full-width brackets, commas and semicolons,
// which are not C++ or Pascal.

#include "question_model.h"

#include <QString>

namespace authoring {

// The code line with curly quotes made straight, and full-width （）［］｛｝，；
// made ASCII outside string and character literals (a "你好，世界" keeps its comma).
QString straightCodeLine(const QString& line);

// Straightens the code of every question's stem; a note names each question changed.
void straightenCode(ParsedSource& parsed);

} // namespace authoring
