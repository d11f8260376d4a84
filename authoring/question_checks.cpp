/*
 * Checks parsed questions and words what is found for the teacher. checkQuestion looks at a single
 * question and appends problems to the caller's list, while the two warning functions go through
 * all questions and return their own texts. None of them changes a question.
 */
#include "question_checks.h"

#include "readable_text.h"

#include <QHash>
#include <QRegularExpression>

namespace authoring {

void checkQuestion(const SourceQuestion& q, std::vector<SourceProblem>& problems) {
    auto problem = [&](int line, const QString& text) {
        problems.push_back({q.number, line, text});
    };
    if (stemIsEmpty(q))
        problem(q.line, QStringLiteral("题干是空的。"));
    // Questions of another kind need only a stem; options and answer are not looked at.
    if (q.otherKind)
        return;
    const int optionCount = int(q.options.size());
    // With fewerOptionsAllowed, two or three options pass as well as four; a true-or-false
    // question needs two regardless of that flag.
    if (q.judgment && optionCount != 2)
        problem(q.line,
                QStringLiteral("判断题有 %1 个选项，应只有“正确”和“错误”两个。").arg(optionCount));
    else if (!q.judgment && optionCount != 4 &&
             !(q.fewerOptionsAllowed && optionCount >= 2 && optionCount < 4))
        problem(q.line, QStringLiteral("有 %1 个选项，应有 A 到 D 四个。").arg(optionCount));
    const int answerLine = q.answerLine > 0 ? q.answerLine : q.line;
    if (q.answer.isEmpty()) {
        // The flag marks a missing answer that was already reported, so it is not reported twice.
        if (!q.answerMissingReported)
            problem(answerLine, QStringLiteral("没有给出正确答案。"));
        return;
    }
    // A negative index means the text is no answer letter. A valid letter can still be too far
    // along: D with three options has no option to name.
    const int index = answerIndex(q.answer);
    if (index < 0)
        problem(answerLine,
                QStringLiteral("答案 \"%1\" 不是 A、B、C、D 之一（用大写字母）。").arg(q.answer));
    else if (index >= optionCount)
        problem(answerLine, QStringLiteral("答案 %1 没有对应的选项。").arg(q.answer));
}

QStringList duplicateWarnings(const std::vector<SourceQuestion>& questions) {
    QStringList warnings;
    // Points into `questions`, which stays unchanged during the loop, so the pointers hold.
    QHash<QString, const SourceQuestion*> seen;
    for (const SourceQuestion& q : questions) {
        // Empty stems would otherwise match one another; checkQuestion reports them.
        if (stemIsEmpty(q))
            continue;
        QStringList parts{readableStem(q)};
        for (int i = 0; i < q.options.size(); ++i)
            parts << readableOption(q, i);
        // The U+001F between parts keeps options "ab", "c" apart from "a", "bc". The answer is not
        // part of the key, so copies with different answers are still found.
        const QString key = parts.join(QChar(0x1F));
        const auto first = seen.constFind(key);
        // Only the first copy is stored, so a third copy is also reported against the first.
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

QStringList missingFigureWarnings(const std::vector<SourceQuestion>& questions) {
    // The longer form stands first, so the warning quotes "如下图所示" in full rather than just "如下图".
    static const QRegularExpression figure(
        QStringLiteral("如[上下左右]?图所示|如[上下左右]?图|[上下]图|见图"));
    QStringList warnings;
    for (const SourceQuestion& q : questions) {
        if (!q.picture.isEmpty())
            continue;
        for (const StemBlock& block : q.stem) {
            if (block.kind != StemBlock::Kind::Text)
                continue;
            // Lines are joined by a line break, which the pattern does not cross, so a phrase
            // split over two lines is not found.
            const QRegularExpressionMatch m = figure.match(block.lines.join(QLatin1Char('\n')));
            if (m.hasMatch()) {
                warnings << QStringLiteral("注意：第 %1 题（第 %2 行）说“%3”，文件里却没有给它图片"
                                           "（在题目下面写一行“图片：图.png”）；学生看不到图。")
                                .arg(q.number)
                                .arg(q.line)
                                .arg(m.captured());
                // One warning per question is enough, however many blocks mention a figure.
                break;
            }
        }
    }
    return warnings;
}

} // namespace authoring
