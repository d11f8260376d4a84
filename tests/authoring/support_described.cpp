/*
 * Flattens parsed questions and problems into strings in reading order. A question's picture,
 * raised or lowered characters and line number are left out, so tests of those need other checks.
 */
#include "support_described.h"

namespace support {

using namespace authoring;

QString described(const SourceQuestion& q) {
    QStringList stem;
    for (const StemBlock& block : q.stem) {
        for (const QString& line : block.lines)
            stem << (block.kind == StemBlock::Kind::Code ? QStringLiteral("|") + line : line);
    }
    // A text line a, a code line b, options 1 and 2 and answer A give "a/|b | 1 | 2 | A".
    return (QStringList{stem.join(QLatin1Char('/'))} + q.options + QStringList{q.answer})
        .join(QStringLiteral(" | "));
}

QStringList describedAll(const ParsedSource& parsed) {
    QStringList out;
    for (const SourceQuestion& q : parsed.questions)
        out << described(q);
    return out;
}

QStringList problemsOf(const ParsedSource& parsed) {
    QStringList out;
    for (const SourceProblem& p : parsed.problems)
        out << QStringLiteral("%1:%2:%3").arg(p.question).arg(p.line).arg(p.text);
    return out;
}

} // namespace support
