#pragma once

#include "question_model.h"

#include <QStringList>

namespace authoring {

// Aiken, as quiz systems import and export it, and as Chinese teachers type it:
//   stem line(s)                  program code between ``` or ~~~ fences
//   A. ...  A) ...  A．...  A、...  (A) ...  （A）...  (full-width letters too,
//   several options to a line when two blanks, a full-width blank or a tab part them)
//   ANSWER: B   答案：B   答案:b   【答案】B   正确答案：Ｂ   参考答案：B
// Blank lines between questions are allowed, not needed. An answer key may
// follow the questions ("参考答案" then "1-5 CADBB").
//
// A paper pasted from Word or WPS is read as Aiken too: when its first
// question is numbered, the Word paste reader (word_paste_parser.h) reads it.
ParsedSource parseAikenSource(const QStringList& lines);

} // namespace authoring
