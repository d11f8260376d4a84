#include "question_checks.h"

#include "readable_text.h"

#include <QHash>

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
    if (optionCount != 4 && !(q.fewerOptionsAllowed && optionCount >= 2 && optionCount < 4))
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

QStringList duplicateWarnings(const std::vector<SourceQuestion>& questions) {
    QStringList warnings;
    QHash<QString, const SourceQuestion*> seen;
    for (const SourceQuestion& q : questions) {
        if (stemIsEmpty(q))
            continue;
        QStringList parts{readableStem(q)};
        for (int i = 0; i < q.options.size(); ++i)
            parts << readableOption(q, i);
        const QString key = parts.join(QChar(0x1F));
        const auto first = seen.constFind(key);
        if (first == seen.constEnd()) {
            seen.insert(key, &q);
            continue;
        }
        warnings << QStringLiteral("注意：第 %1 题（第 %2 行）与第 %3 题（第 %4 行）相同，"
                                   "题干和选项都一样。")
                        .arg(q.number)
                        .arg(q.line)
                        .arg((*first)->number)
                        .arg((*first)->line);
    }
    return warnings;
}

} // namespace authoring
