#pragma once

// Answers as a teacher's copy of a paper gives them besides answer lines and
// keys: the letter in the stem's brackets ("（ B ）"), and the marks of a
// true-or-false question (√ ×, 对 错, T F).

#include "question_model.h"

#include <QString>
#include <optional>

namespace authoring {

// The options a true-or-false question is drawn with: A 正确, B 错误.
QStringList judgmentOptions();

// "A" for √ ✓ 对 T, "B" for × ✗ 错 F (either width, trimmed); empty otherwise.
QString judgmentLetter(const QString& mark);

// The answer written in the last pair of brackets of `text`: a single letter
// A–D (or, for a true-or-false question, a mark √ ×), either width, with any
// blanks around it. `emptied` is the text with that answer turned into
// blanks as wide as the paper had it.
struct BracketAnswer {
    QString answer; // "A" ... "D", or "A"/"B" for a mark
    QString emptied;
};
std::optional<BracketAnswer> bracketAnswer(const QString& text, bool judgment);

// Takes the answer out of each question's brackets: it is the answer of a
// question that has no other; one given also by a line or the key that
// disagrees is a problem. The brackets stay, emptied.
void takeBracketAnswers(ParsedSource& parsed);

} // namespace authoring
