#pragma once

#include "question_source.h"

#include <QStringList>

namespace authoring {

// Aiken, as quiz systems import and export it, and as Chinese teachers type it:
//   stem line(s)                  program code between ``` or ~~~ fences
//   A. ...  A) ...  A．...  A、...  (A) ...  （A）...
//   ANSWER: B   答案：B   答案:B
// Blank lines between questions are allowed, not needed.
ParsedSource parseAikenSource(const QStringList& lines);

} // namespace authoring
