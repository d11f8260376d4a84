#pragma once

#include "question_model.h"

#include <QStringList>

namespace authoring {

// Aiken, as quiz systems import and export it, and as Chinese teachers type it:
//   stem line(s)                  program code between ``` or ~~~ fences
//   A. ...  A) ...  A．...  A、...  (A) ...  （A）...  (full-width letters too,
//   several options to a line when two blanks, a full-width blank or a tab part them)
//   ANSWER: B   答案：B   答案:b   【答案】B   正确答案：Ｂ   参考答案：B
// Blank lines between questions are allowed, not needed.
//
// A paper pasted from Word or WPS is read the same way. When the first
// question is numbered ("1．" "1、" "1." "（1）" "(1)"), every question starts
// at its number, which is removed; lines outside the questions (the title,
// section headings, explanations) are skipped and listed; stem lines that are
// program code keep their indentation. An answer key may follow the
// questions: "参考答案" then "1-5 CADBB", "1～5 CADBB" or "1．C　2．B" (the
// heading may be left out).
ParsedSource parseAikenSource(const QStringList& lines);

} // namespace authoring
