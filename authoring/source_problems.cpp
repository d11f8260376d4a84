#include "source_problems.h"

#include <algorithm>

namespace authoring {

QString describeProblem(const SourceProblem& p) {
    if (p.question > 0 && p.line > 0)
        return QStringLiteral("第 %1 题（第 %2 行）：%3").arg(p.question).arg(p.line).arg(p.text);
    if (p.line > 0)
        return QStringLiteral("第 %1 行：%2").arg(p.line).arg(p.text);
    return p.text;
}

QString describeSkipped(const SkippedLine& skipped) {
    return QStringLiteral("跳过第 %1 行（不属于任何题目）：%2").arg(skipped.line).arg(skipped.text);
}

void sortProblems(std::vector<SourceProblem>& problems) {
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const SourceProblem& a, const SourceProblem& b) { return a.line < b.line; });
}

} // namespace authoring
