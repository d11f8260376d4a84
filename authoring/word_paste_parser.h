#pragma once

#include "question_model.h"

#include <QStringList>

namespace authoring {

// A paper pasted from Word or WPS into a text file, read as Aiken (answer
// lines, code between fences, options side by side) and besides: every
// question starts at its number ("1．" "1、" "1." "（1）" "(1)"), which is
// removed; lines outside the questions (the title, section headings,
// explanations) are skipped and listed; stem lines that are program code keep
// their indentation without fences. An answer key may follow the questions:
// "参考答案" then "1-5 CADBB", "1～5 CADBB" or "1．C　2．B" (the heading may be
// left out).
ParsedSource parseWordPaste(const QStringList& lines);

// Whether the first question is numbered: a numbered line comes before the
// first option A. The Aiken reader reads such a file as a pasted paper.
bool isNumberedPaper(const QStringList& lines);

} // namespace authoring
