/*
 * Recognises the kinds of line in a pasted exam paper, each function testing one line with its own
 * patterns and keeping nothing between calls. Many match on markerForm's copy, which has the same
 * length as the line, and then cut the returned text out of the original by position. The kinds
 * overlap: "一、判断题" is both a section heading and a true-or-false heading, so the caller's order of
 * tests and its context decide.
 */
#include "paste_lines.h"

#include "anchored_match.h"

#include <QRegularExpression>

namespace authoring {

namespace {

// Blanks as Word and WPS paste them: spaces, tabs, full-width and no-break spaces.
const QString kBlank = QStringLiteral("[ \\t\\x{3000}]");

// Ignoring case lets "answer:" and key letters such as "c" match. Patterns built directly with
// QRegularExpression stay case-sensitive.
QRegularExpression pattern(const QString& text) {
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

// "答案", "参考答案", "正确答案", with blanks anywhere between the characters.
const QString kAnswerWord = QStringLiteral(
    "(?:(?:参[ \\t\\x{3000}]*考|正[ \\t\\x{3000}]*确)[ \\t\\x{3000}]*)?答[ \\t\\x{3000}]*案");

// Chinese numerals as they number the parts of a paper.
const QString kChineseNumeral = QStringLiteral("[一二三四五六七八九十]+");

} // namespace

// Replaces one character by one and never inserts or removes, which the callers that cut by
// position rely on. Ａ (U+FF21) becomes U+FF21 - U+FF01 + U+0021 = U+0041, A. The full-width blank
// U+3000 is outside the range and stays, so the patterns have to list it themselves.
QString markerForm(const QString& line) {
    QString out = line;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x00A0)
            c = QLatin1Char(' ');
    }
    return out;
}

std::optional<NumberedLine> numberedLine(const QString& line) {
    // "1.5 米" is no number: a digit right after a half-width full stop. A
    // full-width one ("1．2 的 4 次方") always ends the number.
    static const QRegularExpression numbered = pattern(
        QStringLiteral("^%1*(?:(\\d{1,3})%1*(?:[、)．]|\\.(?!\\d))|\\(%1*(\\d{1,3})%1*\\))%1*(.*)$")
            .arg(kBlank));
    QString form = markerForm(line);
    // markerForm has made "．" a plain ".", which the pattern refuses before a digit. Putting it
    // back from the same position lets "1．2 的 4 次方" give number 1 and rest "2 的 4 次方".
    for (int i = 0; i < form.size(); ++i) {
        if (line.at(i) == QChar(0xFF0E))
            form[i] = QChar(0xFF0E);
    }
    const QRegularExpressionMatch m = numbered.match(form);
    if (!m.hasMatch())
        return std::nullopt;
    // Just one of the two number groups takes part in a match, so an empty first group means the
    // bracketed form.
    const bool parenthesised = m.captured(1).isEmpty();
    const int number = (parenthesised ? m.captured(2) : m.captured(1)).toInt();
    return NumberedLine{number, parenthesised, line.mid(m.capturedStart(3)).trimmed()};
}

// Matches the raw line, so only a half-width full stop counts here. "1.5 米" matches as well, as
// number 1 with rest "5 米"; nothing here tells it from a real number.
std::optional<NumberedLine> numberRunIntoText(const QString& line) {
    static const QRegularExpression run(
        QStringLiteral("^%1*(\\d{1,3})\\.(?=\\d)(.*)$").arg(kBlank));
    const QRegularExpressionMatch m = run.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    return NumberedLine{m.captured(1).toInt(), false, m.captured(2).trimmed()};
}

bool isSectionHeading(const QString& line) {
    static const QRegularExpression heading = pattern(
        QStringLiteral("^%1*(?:%2%1*[、.]|\\(%1*%2%1*\\)|第%1*(?:%2|\\d+)%1*(?:部分|大题|节|卷))")
            .arg(kBlank, kChineseNumeral));
    return heading.match(markerForm(line)).hasMatch();
}

// The numeral is searched for anywhere, so its position is checked: "（二）" has it at 1, while in
// "第2部分 阅读程序一" the first one stands at 9, belongs to the title, and the result is empty.
QString sectionNumeral(const QString& line) {
    if (!isSectionHeading(line))
        return QString();
    static const QRegularExpression numeral(kChineseNumeral);
    const QRegularExpressionMatch m = numeral.match(line);
    return m.hasMatch() && m.capturedStart() < 4 ? m.captured() : QString();
}

bool isProgramPartHeading(const QString& line) {
    static const QRegularExpression words(QStringLiteral("阅读程序|完善程序"));
    return isSectionHeading(line) && words.match(line).hasMatch();
}

namespace {

// The heading of a kind of questions named by one of `words` ("判断", "单选|选择").
QRegularExpression kindHeading(const QString& words) {
    // After 题 only a colon or one bracketed remark may follow up to the end of the line, so
    // "判断题目的对错" is not a heading.
    return QRegularExpression(
        QStringLiteral("^(?:%1)题(?:%2*[:：]?%2*$|%2*[(（（][^)）]*[)）]%2*$|$)")
            .arg(words, kBlank));
}

// A short line naming the kind of the questions that follow, as `kind` does.
bool isKindHeading(const QString& line, const QRegularExpression& kind) {
    // The group repeats, so several leads in a row are stripped: "● 一、单选题" leaves "单选题" for
    // `kind`, which is anchored at its start.
    static const QRegularExpression lead(
        QStringLiteral(
            "^(?:%1|[(（][一二三四五六七八九十\\d]+[)）]|[一二三四五六七八九十]+[、.．]|[●•■◆])*")
            .arg(kBlank));
    QString t = line.trimmed();
    t.remove(lead);
    return kind.match(t).hasMatch();
}

} // namespace

bool isJudgmentHeading(const QString& line) {
    static const QRegularExpression kind = kindHeading(QStringLiteral("判断"));
    return isKindHeading(line, kind);
}

bool isChoiceHeading(const QString& line) {
    static const QRegularExpression kind = kindHeading(QStringLiteral("单选|单项选择|选择"));
    return isKindHeading(line, kind);
}

// The bracket must fill the whole line and hold a digit somewhere before 分, so a stem that merely
// ends in its marks does not match.
bool isScoringLine(const QString& line) {
    static const QRegularExpression scoring(
        QStringLiteral("^%1*[(（][^()（）]*\\d[^()（）]*分[^()（）]*[)）]%1*$").arg(kBlank));
    return scoring.match(line).hasMatch();
}

// Without brackets around the word a colon is required, so "答案略" is not an answer line. "答案："
// returns an empty string, which is different from nothing. The text keeps its original width and
// case; normalizedAnswer evens those out.
std::optional<QString> answerOnLine(const QString& line) {
    static const QRegularExpression answer =
        pattern(QStringLiteral("^%1*(?:【%1*%2%1*】|\\[%1*%2%1*\\]|(?:ANSWER|%2)%1*:)%1*(.*)$")
                    .arg(kBlank, kAnswerWord));
    const QRegularExpressionMatch m = answer.match(markerForm(line));
    if (!m.hasMatch())
        return std::nullopt;
    return line.mid(m.capturedStart(1)).trimmed();
}

// "ｃ．" becomes "C". The second trim is for a blank before the full stop, as in "C 。".
QString normalizedAnswer(const QString& answer) {
    QString out = markerForm(answer).trimmed().toUpper();
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QChar(0x3002)))
        out.chop(1);
    return out.trimmed();
}

// Reads the line from left to right, a range or a pair at a time, and gives up on the whole line
// at the first piece that is neither, so prose never yields a partial key. The lookahead after the
// letters keeps "1. Cat" from being read as answer C. Marks stay marks in the entries; 对 and 错 are
// taken only in pairs.
std::optional<std::vector<KeyEntry>> answerKeyLine(const QString& line) {
    static const QRegularExpression range =
        pattern(QStringLiteral("(\\d{1,3})%1*[-~\\x{2013}\\x{2014}\\x{2015}]+%1*(\\d{1,3})%1*:?%1*"
                               "([A-Z√✓×✗](?:%1*[A-Z√✓×✗])*)(?![A-Z])")
                    .arg(kBlank));
    static const QRegularExpression pair =
        pattern(QStringLiteral("(\\d{1,3})%1*[.、:)]?%1*([A-Z√✓×✗对错])(?![A-Z])").arg(kBlank));
    static const QRegularExpression separator =
        pattern(QStringLiteral("(?:%1|[,;，；、])*").arg(kBlank));
    static const QRegularExpression blank(kBlank);
    const QString text = markerForm(line).trimmed();
    std::vector<KeyEntry> entries;
    int at = 0;
    while (at < text.size()) {
        const QRegularExpressionMatch r = matchAt(range, text, at);
        if (r.hasMatch()) {
            const int first = r.captured(1).toInt();
            const int last = r.captured(2).toInt();
            QString letters = r.captured(3);
            letters.remove(blank);
            // Each number of the range needs its own letter: "1-5 CADBB" has 5 letters for 5 - 1 +
            // 1 numbers and gives 1 C, 2 A, 3 D, 4 B, 5 B. A reversed range or another count
            // refuses the line, as the letters could not be assigned.
            if (last < first || letters.size() != last - first + 1)
                return std::nullopt;
            for (int i = 0; i < letters.size(); ++i)
                entries.push_back({first + i, QString(letters.at(i).toUpper())});
            at = r.capturedEnd();
        } else {
            const QRegularExpressionMatch p = matchAt(pair, text, at);
            if (!p.hasMatch())
                return std::nullopt;
            entries.push_back({p.captured(1).toInt(), p.captured(2).toUpper()});
            at = p.capturedEnd();
        }
        // The separator may match nothing, so "1C2D" is read as two entries. The loop still
        // advances, since an entry takes at least a digit and an answer.
        at = matchAt(separator, text, at).capturedEnd();
    }
    // Reached with no entries only for a blank line.
    if (entries.empty())
        return std::nullopt;
    return entries;
}

std::optional<KeyTableRow> keyTableRow(const QString& line) {
    static const QRegularExpression cellGap(QStringLiteral("%1+").arg(kBlank));
    static const QRegularExpression numbersWord(
        QStringLiteral("^(?:题%1*号|题%1*目|题%1*次)$").arg(kBlank));
    static const QRegularExpression answersWord(
        QStringLiteral("^(?:(?:参考|正确|标准)?答%1*案)[:：]?$").arg(kBlank));
    static const QRegularExpression number(QStringLiteral("^\\d{1,3}$"));
    // "题 号" and "答 案" spaced out in a table cell stay one word.
    static const QRegularExpression spacedWord(
        QStringLiteral("^(题|答)%1+(号|目|次|案)").arg(kBlank));
    const QString text = markerForm(line).trimmed();
    QString joined = text;
    // Must come before the split, or "答 案" would become two cells and the first would match
    // neither word. "答 案", tab, "C", tab, "A" becomes the cells 答案, C and A.
    joined.replace(spacedWord, QStringLiteral("\\1\\2"));
    QStringList cells = joined.split(cellGap, Qt::SkipEmptyParts);
    if (cells.size() < 2)
        return std::nullopt;
    const QString first = cells.takeFirst();
    if (numbersWord.match(first).hasMatch()) {
        // One cell that is not a number refuses the row, whereas the cells of an answers row are
        // returned unchecked, half-width but in their own case.
        for (const QString& cell : cells) {
            if (!number.match(cell).hasMatch())
                return std::nullopt;
        }
        return KeyTableRow{KeyTableRow::Kind::Numbers, cells};
    }
    if (answersWord.match(first).hasMatch())
        return KeyTableRow{KeyTableRow::Kind::Answers, cells};
    return std::nullopt;
}

// Any text may follow the word, so "答案：C" matches here as well as in answerOnLine; the caller has
// to tell a heading from a single answer.
std::optional<KeyHeading> answerKeyHeading(const QString& line) {
    static const QRegularExpression heading =
        pattern(QStringLiteral("^%1*(?:【%1*)?(?:参%1*考%1*)?答%1*案(?:%1*】)?(?:与解析|及解析|"
                               "及评分标准)?%1*:?%1*(.*)$")
                    .arg(kBlank));
    const QRegularExpressionMatch m = heading.match(markerForm(line));
    if (!m.hasMatch())
        return std::nullopt;
    return KeyHeading{line.mid(m.capturedStart(1)).trimmed()};
}

bool looksLikeCode(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty())
        return false;
    // A keyword followed by Chinese is prose, as in "if 语句的作用是". A line ending in a half-width ";"
    // or a brace counts as code even with Chinese in it, such as a string being printed.
    static const QRegularExpression code(QStringLiteral(
        "^(?:#\\s*(?:include|define)\\b|using\\s+namespace\\b|[{}]|"
        "(?:for|while|if|else|do|switch|case|return|int|long|void|char|bool|double|float|"
        "string|struct|const|cin|cout|printf|scanf|begin|end|var|program|procedure|function|"
        "writeln|readln|write|read)\\b(?!\\s*[\\x{4E00}-\\x{9FFF}])|.*[;{}]$)"));
    // A statement ended by an input method's full-width semicolon ("x = 1；"),
    // where no Chinese around it makes it prose.
    static const QRegularExpression imeStatement(QStringLiteral("^[^\\x{4E00}-\\x{9FFF}]*；$"));
    return code.match(t).hasMatch() || imeStatement.match(t).hasMatch();
}

QString pastedCodeLine(const QString& line) {
    QString out;
    bool indent = true;
    for (const QChar c : line) {
        if (indent && c == QChar(0x3000)) {
            out += QLatin1String("  ");
            continue;
        }
        indent = indent && (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0));
        out += c == QChar(0xA0) ? QLatin1Char(' ') : c;
    }
    return out;
}

} // namespace authoring
