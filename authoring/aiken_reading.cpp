/*
 * Reads a paper in one pass over its lines and joins the answer key to the questions afterwards.
 * Each line runs through a chain of tests whose order decides what it means, and a line none of
 * them claims goes to the derived reader. Once a key begins, inKey_ stays set and the remaining
 * lines are read as key lines. Key entries gather in key_ until run() applies them, and missing
 * answers are reported only at the very end.
 */
#include "aiken_reading.h"

#include "paper_answers.h"
#include "paste_lines.h"

namespace authoring {

ParsedSource AikenReading::run() {
    for (int i = 0; i < lines_.size(); ++i)
        readLine(i + 1, lines_.at(i));
    // Both reports go through the collector, so they come before take() hands over its result.
    collect_.reportOpenCode(QStringLiteral("```"));
    reportLoneNumbersRow();
    ParsedSource out = collect_.take();
    // Marks of true-or-false questions become letters before the key is applied, because the key's
    // answers are turned into letters too and the two are compared as text.
    for (SourceQuestion& q : out.questions) {
        const QString letter = q.judgment ? judgmentLetter(q.answer) : QString();
        if (!letter.isEmpty())
            q.answer = letter;
    }
    applyAnswerKey(key_, teacherNumbers_, out, sections_);
    finishPaper(out);
    // Comes last because the key and finishPaper can both still supply answers.
    reportMissingAnswers(out);
    return out;
}

// When every one of several questions lacks an answer, one problem for the whole file replaces a
// problem for each: 3 missing of 3 give one, 2 of 3 give two. A paper with a single question gets
// the problem at its own line.
void AikenReading::reportMissingAnswers(ParsedSource& out) {
    // The pointers stay valid because only out.problems grows while they are in use.
    std::vector<SourceQuestion*> missing;
    for (SourceQuestion& q : out.questions) {
        if (q.answer.isEmpty() && !q.otherKind)
            missing.push_back(&q);
    }
    if (missing.size() > 1 && missing.size() == out.questions.size()) {
        out.problems.push_back(
            {0, 0,
             QStringLiteral("文件里的 %1 道题都没有答案。请给出答案：在每道题的选项后面写一行"
                            "“答案：B”，或在所有题目后面写答案表（“参考答案”一行，下面"
                            "“1-5 CADBB”或“1．C　2．A”），或把答案字母写在题目的括号里，"
                            "如“（ B ）”。")
                 .arg(missing.size())});
        for (SourceQuestion* q : missing)
            q->answerMissingReported = true;
        return;
    }
    for (SourceQuestion* q : missing) {
        out.problems.push_back(
            {q->number, q->line, QStringLiteral("缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。")});
        q->answerMissingReported = true;
    }
}

void AikenReading::startQuestion(int lineNo) {
    collect_.startQuestion(lineNo);
    if (!section_.isEmpty())
        sections_[collect_.current().number] = section_;
}

void AikenReading::readLine(int lineNo, const QString& line) {
    if (inKey_) {
        readKeyLine(lineNo, line);
        return;
    }
    // Comes before the blank and answer tests, so that a blank line or one like "ANSWER: B" inside
    // a fence is offered to the code first.
    if (collect_.takeCodeLine(line))
        return;
    if (line.trimmed().isEmpty())
        return;
    // Only notes the numeral; the line still goes through the tests below.
    if (const QString numeral = sectionNumeral(line); !numeral.isEmpty())
        section_ = numeral;
    // Tried before the answer test, so that a heading with key entries behind it is not taken for
    // the answer of the open question.
    if (startsAnswerKey(lineNo, line) || startsKeyTable(lineNo, line))
        return;
    if (const std::optional<QString> answer = answerOnLine(line)) {
        if (!collect_.inQuestion()) {
            collect_.problem(lineNo, QStringLiteral("答案行之前没有题目。"));
            return;
        }
        collect_.current().answer = normalizedAnswer(*answer);
        collect_.current().answerLine = lineNo;
        // The answer line closes the question, so whatever follows belongs to the next one.
        collect_.finishQuestion();
        return;
    }
    readQuestionLine(lineNo, line, optionsOnLine(line));
}

bool AikenReading::takeOptions(int lineNo, const std::vector<OptionLine>& options) {
    // A question's first option must be A (index 0); without this, a stem line starting with a
    // later letter would open the options.
    if (options.empty() || (options.front().index != 0 && !hasOptions()))
        return false;
    for (const OptionLine& option : options)
        collect_.addOption(lineNo, option);
    return true;
}

void AikenReading::startKeyAt(int lineNo, const QString& line) {
    beginKey();
    readKeyLine(lineNo, line);
}

// A heading "参考答案" (or "答案") followed by key lines starts the answer key.
bool AikenReading::startsAnswerKey(int lineNo, const QString& line) {
    const std::optional<KeyHeading> heading = answerKeyHeading(line);
    if (!heading)
        return false;
    if (!heading->rest.isEmpty()) {
        // Text behind the heading must itself read as key entries; otherwise the line is left to
        // the later tests, as an ordinary answer may be.
        if (!answerKeyLine(heading->rest))
            return false;
    } else if (!keyFollows(lineNo)) {
        return false;
    }
    beginKey();
    if (!heading->rest.isEmpty())
        readKeyLine(lineNo, heading->rest);
    return true;
}

// Whether the first line after `lineNo` that is neither blank nor a section heading is a
// key line (`lineNo` is 1-based: lines_[lineNo] is the next line).
bool AikenReading::keyFollows(int lineNo) const {
    for (int i = lineNo; i < lines_.size(); ++i) {
        const QString& next = lines_.at(i);
        if (next.trimmed().isEmpty() || isSectionHeading(next))
            continue;
        // The first line that counts decides; the search does not look past it for a key further
        // down.
        return answerKeyLine(next).has_value() || keyTableRow(next).has_value();
    }
    return false;
}

void AikenReading::beginKey() {
    // Closes the last question, which may have no answer line of its own.
    collect_.finishQuestion();
    inKey_ = true;
}

// A row "题号 1 2 …" starts a key laid out as a table (a heading may be left out).
bool AikenReading::startsKeyTable(int lineNo, const QString& line) {
    const std::optional<KeyTableRow> row = keyTableRow(line);
    // A row of answers alone does not start a key, since there are no numbers to match it to.
    if (!row || row->kind != KeyTableRow::Kind::Numbers)
        return false;
    beginKey();
    readKeyTableRow(lineNo, *row);
    return true;
}

// A row of numbers that no row of answers followed.
void AikenReading::reportLoneNumbersRow() {
    if (keyNumbers_)
        collect_.problem(keyNumbers_->first,
                         QStringLiteral("答案表的这一行是题号（%1），下面却没有一行“答案”。")
                             .arg(keyNumbers_->second.join(QLatin1Char(' '))));
}

// Pairs two rows of a table: "题号 1 2 3" is held in keyNumbers_ until "答案 C A B" arrives, and
// together they give 1 C, 2 A and 3 B.
void AikenReading::readKeyTableRow(int lineNo, const KeyTableRow& row) {
    if (row.kind == KeyTableRow::Kind::Numbers) {
        // A row of numbers still waiting here would be overwritten, so it is reported first.
        reportLoneNumbersRow();
        keyNumbers_ = std::make_pair(lineNo, row.cells);
        return;
    }
    const QString seen = row.cells.join(QLatin1Char(' '));
    if (!keyNumbers_) {
        collect_.problem(
            lineNo, QStringLiteral("答案表的这一行是答案（%1），上面却没有一行“题号”。").arg(seen));
        return;
    }
    const QStringList numbers = keyNumbers_->second;
    const int numbersLine = keyNumbers_->first;
    // Cleared before the counts are compared, so that a mismatched pair is reported once and not
    // again as a row without answers.
    keyNumbers_.reset();
    if (numbers.size() != row.cells.size()) {
        collect_.problem(lineNo,
                         QStringLiteral("答案表第 %1 行有 %2 个题号（%3），这一行却有 %4 个答案"
                                        "（%5）；请让每个题号下面正好有一个答案。")
                             .arg(numbersLine)
                             .arg(numbers.size())
                             .arg(numbers.join(QLatin1Char(' ')))
                             .arg(row.cells.size())
                             .arg(seen));
        return;
    }
    KeyLine keyLine{lineNo, {}, keySection_};
    for (int i = 0; i < numbers.size(); ++i)
        keyLine.entries.push_back({numbers.at(i).toInt(), normalizedAnswer(row.cells.at(i))});
    key_.push_back(std::move(keyLine));
}

void AikenReading::readKeyLine(int lineNo, const QString& line) {
    if (line.trimmed().isEmpty())
        return;
    if (const std::optional<KeyTableRow> row = keyTableRow(line)) {
        readKeyTableRow(lineNo, *row);
        return;
    }
    if (std::optional<std::vector<KeyEntry>> entries = answerKeyLine(line)) {
        key_.push_back({lineNo, std::move(*entries), keySection_});
        return;
    }
    if (isSectionHeading(line)) {
        // Holds for the key lines that follow, until the next heading.
        keySection_ = sectionNumeral(line);
        collect_.skip(lineNo, line);
        return;
    }
    collect_.problem(lineNo, QStringLiteral("看不懂答案表的这一行：“%1”（应像 \"1-5 CADBB\"、"
                                            "\"1．C　2．A\"，或表格的一行“题号　1　2 …”"
                                            "和下面一行“答案　C　B …”）。")
                                 .arg(line.trimmed()));
}

} // namespace authoring
