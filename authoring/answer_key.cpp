/*
 * Matches each key entry to the first question of that number not yet matched, then fills in its
 * answer or reports a disagreement.
 */
#include "answer_key.h"

#include <set>

namespace authoring {

void applyAnswerKey(const std::vector<KeyLine>& key, const std::map<int, int>& teacherNumbers,
                    ParsedSource& parsed) {
    auto teacherNumber = [&](const SourceQuestion& q) {
        const auto it = teacherNumbers.find(q.number);
        return it == teacherNumbers.end() ? q.number : it->second;
    };
    std::set<int> keyed; // our numbers of the questions given an answer by the key
    for (const KeyLine& keyLine : key) {
        for (const KeyEntry& entry : keyLine.entries) {
            SourceQuestion* target = nullptr;
            for (SourceQuestion& q : parsed.questions) {
                // With two parts numbered 1, 2 and 1, 2, our questions are 1 to 4. The second
                // entry for 1 passes over our question 1, already in keyed, and reaches question
                // 3.
                if (teacherNumber(q) == entry.number && !keyed.count(q.number)) {
                    target = &q;
                    break;
                }
            }
            if (!target) {
                parsed.problems.push_back(
                    {0, keyLine.line,
                     QStringLiteral("答案表里有第 %1 题的答案，却没有这道题。").arg(entry.number)});
                continue;
            }
            // Marked even when the answers disagree, so that a later entry with the same number
            // moves on to the next part.
            keyed.insert(target->number);
            if (target->answer.isEmpty()) {
                target->answer = entry.answer;
                target->answerLine = keyLine.line;
            } else if (target->answer != entry.answer) {
                parsed.problems.push_back(
                    {target->number, keyLine.line,
                     QStringLiteral("答案表说答案是 %1，题目后面（第 %2 行）写的是 %3。")
                         .arg(entry.answer)
                         .arg(target->answerLine)
                         .arg(target->answer)});
            }
        }
    }
}

} // namespace authoring
