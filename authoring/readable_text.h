#pragma once

// A question's text as one string a teacher reads, subscripts and
// superscripts shown as the Unicode characters where those exist.

#include "question_model.h"

#include <QString>

namespace authoring {

// "log" + sub "2" + "1024" → "log₂1024"; a run with a character that has no
// Unicode form is written "_(…)" or "^(…)".
QString readableText(const QString& text, const ScriptRuns& scripts);

// The stem's lines, text and code, joined with "\n".
QString readableStem(const SourceQuestion& question);

QString readableOption(const SourceQuestion& question, int index);

} // namespace authoring
