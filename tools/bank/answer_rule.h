#pragma once

#include <QString>
#include <optional>

namespace bank {

// What the program cannot mark in a stored answer: it must be exactly one of
// A, B, C, D. Returns the sentence "check" prints, empty for a good answer.
// No value at all (Null) is std::nullopt.
QString answerProblem(const std::optional<QString>& answer);

} // namespace bank
