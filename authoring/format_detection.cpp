#include "format_detection.h"

#include <QRegularExpression>

namespace authoring {

std::optional<SourceFormat> detectFormat(const QStringList& lines) {
    static const QRegularExpression questionHead(QStringLiteral("^###\\s*\\S"));
    static const QRegularExpression answerLine(QStringLiteral("^\\s*(?:ANSWER|答案)\\s*[:：]"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression answerBlock(QStringLiteral("(?<!\\\\)\\{\\s*[=~]"));
    int heads = 0;
    int answers = 0;
    int blocks = 0;
    QString joined;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("//")))
            continue; // a GIFT comment
        heads += questionHead.match(line).hasMatch() ? 1 : 0;
        answers += answerLine.match(line).hasMatch() ? 1 : 0;
        joined += line + QLatin1Char('\n');
    }
    QRegularExpressionMatchIterator it = answerBlock.globalMatch(joined);
    while (it.hasNext()) {
        it.next();
        ++blocks;
    }
    const int best = qMax(heads, qMax(answers, blocks));
    if (best == 0)
        return std::nullopt;
    if (heads == best && answers < best && blocks < best)
        return SourceFormat::Chengxiu;
    if (answers == best && heads < best && blocks < best)
        return SourceFormat::Aiken;
    if (blocks == best && heads < best && answers < best)
        return SourceFormat::Gift;
    return std::nullopt;
}

} // namespace authoring
