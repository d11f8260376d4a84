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
    QString section; // the numeral of the key's section heading above it ("二"); empty: none
};

// Gives each key entry to the question the teacher numbered so (`teacherNumbers`:
// our number → the teacher's; questions missing there are known by our
// number). Where numbers repeat (each part of the paper counting from 1), the
// entries go to the questions in order. An entry for no question, or one
// that disagrees with an answer written at the question, is a problem. A key
// line under a section heading goes to the questions under the paper's
// heading of the same numeral (`sections`: our number → that numeral), where
// the paper has one. A true-or-false question takes √ × as A and B.
void applyAnswerKey(const std::vector<KeyLine>& key, const std::map<int, int>& teacherNumbers,
                    ParsedSource& parsed, const std::map<int, QString>& sections = {});

} // namespace authoring
