#pragma once

// An answer key after the questions of a pasted paper ("参考答案" then
// "1-5 CADBB" or "1．C　2．B"), given to the questions it names.

#include "paste_lines.h"
#include "question_model.h"

#include <map>
#include <vector>

namespace authoring {

struct KeyLine {
    int line = 0;
    std::vector<KeyEntry> entries;
};

// Gives each key entry to the question the teacher numbered so (`teacherNumbers`:
// our number → the teacher's; questions missing there are known by our
// number). Where numbers repeat (each part of the paper counting from 1), the
// entries go to the questions in order. An entry for no question, or one
// that disagrees with an answer written at the question, is a problem.
void applyAnswerKey(const std::vector<KeyLine>& key, const std::map<int, int>& teacherNumbers,
                    ParsedSource& parsed);

} // namespace authoring
