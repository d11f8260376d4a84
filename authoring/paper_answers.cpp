/*
 * Takes the answers written in stem brackets out of the text and reconciles them with answers
 * already known. takeBracketAnswers finds one line per stem and hands it to bracketAnswer, which
 * turns marks into letters through judgmentLetter and blanks the place. Answers from answer lines
 * or a key must already be in q.answer by then, because an answer found there is compared and
 * kept, not replaced.
 */
#include "paper_answers.h"

#include "paste_lines.h"

#include <QRegularExpression>

namespace authoring {

namespace {

// Full-width letters, brackets and U+3000 lie above this bound and count two columns; √ (U+221A)
// and ✓ (U+2713) lie below it and count one.
bool isWide(QChar c) {
    return c.unicode() >= 0x2E80;
}

// The width of `text` in half-width columns.
int columns(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        n += isWide(c) ? 2 : 1;
    return n;
}

} // namespace

QStringList judgmentOptions() {
    return {QStringLiteral("正确"), QStringLiteral("错误")};
}

QString judgmentLetter(const QString& mark) {
    const QString t = mark.trimmed();
    static const QString yes = QStringLiteral("√✓✔对TtＴｔ");
    static const QString no = QStringLiteral("×✗✘Xx错FfＦｆ");
    if (t.size() != 1)
        return QString();
    if (yes.contains(t.at(0)))
        return QStringLiteral("A");
    if (no.contains(t.at(0)))
        return QStringLiteral("B");
    return QString();
}

std::optional<BracketAnswer> bracketAnswer(const QString& text, bool judgment) {
    // lastIndexOf gives -1 for a bracket form that is absent, so the larger value is the later
    // bracket, and is negative only when there is neither.
    const int open = qMax(text.lastIndexOf(QChar(0xFF08)), text.lastIndexOf(QLatin1Char('(')));
    if (open < 0)
        return std::nullopt;
    // \G ties the match to the offset passed in, right after the bracket, so "(A或B)" or "(见 A)" is
    // left alone. The two brackets may differ in width.
    static const QRegularExpression inside(QStringLiteral(
        "\\G[ \\t\\x{3000}\\x{00A0}]*([A-DＡ-Ｄ√✓✔×✗✘])[ \\t\\x{3000}\\x{00A0}]*[)）]"));
    const QRegularExpressionMatch m = inside.match(text, open + 1);
    if (!m.hasMatch())
        return std::nullopt;
    const QChar mark = markerForm(m.captured(1)).at(0); // Ａ–Ｄ as A–D
    QString answer;
    if (mark.unicode() >= 'A' && mark.unicode() <= 'D')
        answer = mark;
    else if (judgment)
        answer = judgmentLetter(mark);
    if (answer.isEmpty())
        return std::nullopt;
    const int from = open + 1;
    const int length = m.capturedEnd() - 1 - from;
    QString emptied = text;
    emptied.replace(from, length, QString(columns(text.mid(from, length)), QLatin1Char(' ')));
    return BracketAnswer{answer, emptied};
}

void takeBracketAnswers(ParsedSource& parsed) {
    for (SourceQuestion& q : parsed.questions) {
        // The last text line with a closing bracket holds the stem's last pair.
        for (auto block = q.stem.rbegin(); block != q.stem.rend(); ++block) {
            if (block->kind != StemBlock::Kind::Text)
                continue;
            int i = int(block->lines.size()) - 1;
            while (i >= 0 && !block->lines.at(i).contains(QChar(0xFF09)) &&
                   !block->lines.at(i).contains(QLatin1Char(')')))
                --i;
            if (i < 0)
                continue;
            const std::optional<BracketAnswer> found =
                bracketAnswer(block->lines.at(i), q.judgment);
            if (found) {
                block->lines[i] = found->emptied;
                // sourceLines may be shorter than lines, and a line number of 0 is replaced by
                // q.line below.
                const int line =
                    size_t(i) < block->sourceLines.size() ? block->sourceLines[i] : q.line;
                if (q.answer.isEmpty()) {
                    q.answer = found->answer;
                    q.answerLine = line > 0 ? line : q.line;
                } else if (q.answer != found->answer) {
                    // The earlier answer stands; the one in the brackets is only reported, though
                    // it has already been blanked from the stem.
                    parsed.problems.push_back(
                        {q.number, line > 0 ? line : q.line,
                         QStringLiteral("题目括号里写的答案是 %1，答案行或答案表（第 %2 行）给的是 "
                                        "%3，两处不一致。")
                             .arg(found->answer)
                             .arg(q.answerLine)
                             .arg(q.answer)});
                }
            }
            // Ends the search at this block even when its bracket held no answer, so an "(A)" in
            // an earlier block stays as text.
            break;
        }
    }
}

} // namespace authoring
