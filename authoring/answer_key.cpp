/*
 * Gives each key entry to the first question that fits its number and part and has not yet been
 * served. The entry fills an empty answer, while an answer already written at the question stays
 * and a difference is reported.
 */
#include "answer_key.h"

#include "paper_answers.h"

#include <set>

namespace authoring {

void applyAnswerKey(const std::vector<KeyLine>& key, const std::map<int, int>& teacherNumbers,
                    ParsedSource& parsed, const std::map<int, QString>& sections) {
    auto teacherNumber = [&](const SourceQuestion& q) {
        const auto it = teacherNumbers.find(q.number);
        return it == teacherNumbers.end() ? q.number : it->second;
    };
    auto sectionOf = [&](const SourceQuestion& q) {
        const auto it = sections.find(q.number);
        return it == sections.end() ? QString() : it->second;
    };
    bool paperHasSections = false;
    for (const SourceQuestion& q : parsed.questions)
        paperHasSections = paperHasSections || !sectionOf(q).isEmpty();
    std::set<int> keyed; // our numbers of the questions given an answer by the key
    for (const KeyLine& keyLine : key) {
        for (const KeyEntry& entry : keyLine.entries) {
            SourceQuestion* target = nullptr;
            for (SourceQuestion& q : parsed.questions) {
                // The part counts only when both the paper and the key line name one; otherwise
                // the number alone decides.
                const bool inPart = !paperHasSections || keyLine.section.isEmpty() ||
                                    sectionOf(q) == keyLine.section;
                // Leaving out served questions handles repeated numbers: with two questions
                // numbered 1 and no sections, the first entry for 1 goes to the first question,
                // the second to the second, and a third finds none and is reported.
                if (inPart && teacherNumber(q) == entry.number && !keyed.count(q.number)) {
                    target = &q;
                    break;
                }
            }
            if (!target) {
                parsed.problems.push_back(
                    {0, keyLine.line,
                     keyLine.section.isEmpty() || !paperHasSections
                         ? QStringLiteral("答案表里有第 %1 题的答案，却没有这道题。")
                               .arg(entry.number)
                         : QStringLiteral(
                               "答案表“%1、”下有第 %2 题的答案，试卷的第%1部分却没有这道题。")
                               .arg(keyLine.section)
                               .arg(entry.number)});
                continue;
            }
            // Marked even if the answers turn out to disagree, so the next entry of this number
            // still moves on to the next question.
            keyed.insert(target->number);
            QString answer = entry.answer;
            // An answer that has no judgment letter is kept as it stands.
            if (target->judgment && !judgmentLetter(answer).isEmpty())
                answer = judgmentLetter(answer);
            if (target->answer.isEmpty()) {
                target->answer = answer;
                target->answerLine = keyLine.line;
            } else if (target->answer != answer) {
                parsed.problems.push_back(
                    {target->number, keyLine.line,
                     QStringLiteral("答案表说答案是 %1，题目后面（第 %2 行）写的是 %3。")
                         .arg(answer)
                         .arg(target->answerLine)
                         .arg(target->answer)});
            }
        }
    }
}

} // namespace authoring
