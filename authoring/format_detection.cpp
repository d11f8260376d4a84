/*
 * Guesses the source format by counting, over all lines, the marks typical of each form, and picks
 * the form whose count is strictly highest. Lines starting with "//" are left out of all counts.
 * Without any such marks, a pasted paper is recognised by its numbering, options and key heading.
 */
#include "format_detection.h"

#include "paste_lines.h"
#include "source_lines.h"

#include <QRegularExpression>

namespace authoring {

std::optional<SourceFormat> detectFormat(const QStringList& lines) {
    static const QRegularExpression questionHead(QStringLiteral("^###\\s*\\S"));
    // The lookbehind passes over an escaped "\{". Matching runs on the joined text because the
    // first "=" or "~" may stand on the line after the brace.
    static const QRegularExpression answerBlock(QStringLiteral("(?<!\\\\)\\{\\s*[=~]"));
    int heads = 0;
    int answers = 0;
    int blocks = 0;
    int numbered = 0;    // "1．" "（2）": a paper pasted from Word
    int keyHeadings = 0; // "参考答案"
    int firstOptions = 0;
    QString joined;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("//")))
            continue; // a GIFT comment
        heads += questionHead.match(line).hasMatch() ? 1 : 0;
        answers += answerOnLine(line) ? 1 : 0;
        numbered += numberedLine(line) ? 1 : 0;
        keyHeadings += answerKeyHeading(line) ? 1 : 0;
        const std::vector<OptionLine> options = optionsOnLine(line);
        firstOptions += !options.empty() && options.front().index == 0 ? 1 : 0;
        joined += line + QLatin1Char('\n');
    }
    QRegularExpressionMatchIterator it = answerBlock.globalMatch(joined);
    while (it.hasNext()) {
        it.next();
        ++blocks;
    }
    // A tie for the highest count decides nothing: 5 heads and 5 answer lines give nullopt, while
    // 5 heads and 4 answer lines give Chengxiu.
    const int best = qMax(heads, qMax(answers, blocks));
    if (best == 0) // a pasted paper with its answers in a key after the questions
        return firstOptions > 0 && (numbered > 0 || keyHeadings > 0)
                   ? std::optional<SourceFormat>(SourceFormat::Aiken)
                   : std::nullopt;
    if (heads == best && answers < best && blocks < best)
        return SourceFormat::Chengxiu;
    if (answers == best && heads < best && blocks < best)
        return SourceFormat::Aiken;
    if (blocks == best && heads < best && answers < best)
        return SourceFormat::Gift;
    return std::nullopt;
}

} // namespace authoring
