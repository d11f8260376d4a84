/*
 * Compares the whole text with four letters, case and blanks included, so "a", "A " and the empty
 * text are refused and quoted in the sentence.
 */
#include "answer_rule.h"

#include <QStringList>

namespace bank {

QString answerProblem(const std::optional<QString>& answer) {
    static const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"),
                                        QStringLiteral("C"), QStringLiteral("D")};
    if (!answer)
        return QStringLiteral("没有答案。");
    if (!letters.contains(*answer))
        return QStringLiteral("答案 \"%1\" 不是 A、B、C、D 之一。").arg(*answer);
    return QString();
}

} // namespace bank
