#include "question_checks.h"

#include "source_lines.h"

namespace authoring {

void checkQuestion(const SourceQuestion& q, std::vector<SourceProblem>& problems) {
    auto problem = [&](int line, const QString& text) {
        problems.push_back({q.number, line, text});
    };
    if (stemIsEmpty(q))
        problem(q.line, QStringLiteral("题干是空的。"));
    if (q.otherKind)
        return;
    const int optionCount = int(q.options.size());
    if (optionCount != 4)
        problem(q.line, QStringLiteral("有 %1 个选项，应有 A 到 D 四个。").arg(optionCount));
    const int answerLine = q.answerLine > 0 ? q.answerLine : q.line;
    if (q.answer.isEmpty()) {
        if (!q.answerMissingReported)
            problem(answerLine, QStringLiteral("没有给出正确答案。"));
        return;
    }
    const int index = answerIndex(q.answer);
    if (index < 0)
        problem(answerLine,
                QStringLiteral("答案 \"%1\" 不是 A、B、C、D 之一（用大写字母）。").arg(q.answer));
    else if (index >= optionCount)
        problem(answerLine, QStringLiteral("答案 %1 没有对应的选项。").arg(q.answer));
}

} // namespace authoring
