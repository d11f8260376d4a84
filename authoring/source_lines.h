#pragma once

// Line forms that more than one source format shares.

#include <QString>
#include <optional>
#include <vector>

namespace authoring {

struct OptionLine {
    int index = 0; // 0 for A, 1 for B, ...
    QString text;  // trimmed
};

// An option: a capital letter, half- or full-width, marked as "A." "A)" "A．"
// "A、" "A）" "A：" "A:" "(A)" or "（A）", or a small one as "a)" "a、" "a:"
// "(a)" or "a." before a blank, then its text.
std::optional<OptionLine> optionLine(const QString& line);

// The options on a line: one, or several in turn ("A．20　B．21　C．22　D．23")
// separated by two or more blanks, a full-width blank or a tab, or by single
// blanks when all four of A–D stand in order. Empty when the line does not
// start with an option.
std::vector<OptionLine> optionsOnLine(const QString& line);

// A line that opens or closes a block of code: ``` or ~~~ (blanks around and
// a language name after ``` are allowed).
bool isCodeFence(const QString& line);

} // namespace authoring
