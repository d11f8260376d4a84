/*
 * Turns the lines of a quiz text into questions with options and answers. A first scan decides
 * between a numbered paper and plain Aiken; each line is then offered in a fixed order to open
 * code, an answer key heading, an answer line and the reader for that kind of text. Once the key
 * has started, lines go to readKeyLine alone. The key is applied after the last line, and
 * questions still without an answer are reported after that.
 */
#include "aiken_parser.h"

#include "answer_key.h"
#include "paste_lines.h"
#include "question_collector.h"

#include <map>

namespace authoring {

namespace {

// Whether the first question is numbered: a numbered line comes before the
// first option A.
bool isNumberedPaper(const QStringList& lines) {
    bool numbered = false;
    for (const QString& line : lines) {
        const std::vector<OptionLine> options = optionsOnLine(line);
        if (!options.empty() && options.front().index == 0)
            return numbered;
        numbered = numbered || numberedLine(line).has_value();
    }
    // Without an option A nothing confirms that the numbers mark questions, so the text is read as
    // plain Aiken.
    return false;
}

class AikenParser {
public:
    explicit AikenParser(const QStringList& lines)
        : lines_(lines), paper_(isNumberedPaper(lines)) {}

    ParsedSource run() {
        for (int i = 0; i < lines_.size(); ++i)
            readLine(i + 1, lines_.at(i));
        collect_.reportOpenCode(QStringLiteral("```"));
        ParsedSource out = collect_.take();
        // The key has to be applied before the check for missing answers, or every question
        // answered by the key alone would be reported.
        applyAnswerKey(key_, teacherNumbers_, out);
        reportMissingAnswers(out);
        return out;
    }

private:
    static void reportMissingAnswers(ParsedSource& out) {
        for (SourceQuestion& q : out.questions) {
            // Questions marked otherKind are not expected to carry an answer line.
            if (!q.answer.isEmpty() || q.otherKind)
                continue;
            out.problems.push_back(
                {q.number, q.line, QStringLiteral("缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。")});
            q.answerMissingReported = true;
        }
    }

    bool hasOptions() { return collect_.inQuestion() && !collect_.current().options.isEmpty(); }

    void readLine(int lineNo, const QString& line) {
        if (inKey_) {
            readKeyLine(lineNo, line);
            return;
        }
        // Open code takes its lines before any other test, so blank lines and lines that look like
        // options or answers stay in the code.
        if (collect_.takeCodeLine(line))
            return;
        if (line.trimmed().isEmpty())
            return;
        // Tried before the answer line because both can begin with the same word: "参考答案：B" answers
        // one question, while "参考答案" above "1-5 CADBB" opens the key.
        if (startsAnswerKey(lineNo, line))
            return;
        if (const std::optional<QString> answer = answerOnLine(line)) {
            if (!collect_.inQuestion()) {
                collect_.problem(lineNo, QStringLiteral("答案行之前没有题目。"));
                return;
            }
            collect_.current().answer = normalizedAnswer(*answer);
            collect_.current().answerLine = lineNo;
            // The answer closes its question, so later text cannot be added to it.
            collect_.finishQuestion();
            return;
        }
        const std::vector<OptionLine> options = optionsOnLine(line);
        if (paper_)
            readPaperLine(lineNo, line, options);
        else
            readAikenLine(lineNo, line, options);
    }

    // Plain Aiken: the options ending without an answer line start the next question.
    void readAikenLine(int lineNo, const QString& line, const std::vector<OptionLine>& options) {
        if (hasOptions() && options.empty())
            collect_.finishQuestion();
        if (!collect_.inQuestion())
            collect_.startQuestion(lineNo);
        if (takeOptions(lineNo, options))
            return;
        if (isCodeFence(line)) {
            collect_.openCode(lineNo);
            return;
        }
        addStemText(collect_.current(), line.trimmed());
    }

    void readPaperLine(int lineNo, const QString& line, const std::vector<OptionLine>& options) {
        // Not tested while a question has a stem but no options, since a numbered stem line can
        // look like a key entry.
        if ((!collect_.inQuestion() || hasOptions()) && answerKeyLine(line)) {
            // "1-5 CADBB" or "1．C　2．B" after the questions, without a heading.
            collect_.finishQuestion();
            inKey_ = true;
            readKeyLine(lineNo, line);
            return;
        }
        const std::optional<NumberedLine> numbered = numberedLine(line);
        // Inside a stem a number opens a question only when it is the next one. If question 3 was
        // written "3．" and has no options yet, "4．" starts a question, while "1．" or "（4）" stays
        // in the stem as a numbered statement.
        if (numbered && (!collect_.inQuestion() || hasOptions() || isNextNumber(*numbered))) {
            collect_.startQuestion(lineNo);
            // The teacher's count can start anywhere, skip or begin again in each part, so it is
            // kept beside our own number for applying the key.
            teacherNumbers_[collect_.current().number] = numbered->number;
            numberedInParentheses_ = numbered->parenthesised;
            if (!numbered->rest.isEmpty())
                addStemText(collect_.current(), numbered->rest);
            return;
        }
        if (!collect_.inQuestion()) {
            collect_.skip(lineNo, line);
            return;
        }
        if (takeOptions(lineNo, options))
            return;
        if (hasOptions()) {
            // After the options: an explanation, a heading of the next part.
            collect_.skip(lineNo, line);
            return;
        }
        // Reached only while the question has no options. The heading ends the question instead of
        // becoming part of its stem.
        if (isSectionHeading(line)) {
            collect_.finishQuestion();
            collect_.skip(lineNo, line);
            return;
        }
        if (isCodeFence(line)) {
            collect_.openCode(lineNo);
            return;
        }
        SourceQuestion& question = collect_.current();
        // Code needs a stem before it, so a first stem line that looks like code is still taken as
        // text. readLine has already returned on blank lines, so line.at(0) below exists.
        if (!stemIsEmpty(question) && looksLikeCode(line))
            addStemCode(question, pastedCodeLine(line));
        else if (!question.stem.empty() && question.stem.back().kind == StemBlock::Kind::Code &&
                 line.at(0).isSpace())
            addStemCode(question, pastedCodeLine(line)); // an indented line inside the code
        else
            addStemText(question, line.trimmed());
    }

    // The next number in the teacher's count, written the same way, starts a
    // question even when the one before has no options.
    bool isNextNumber(const NumberedLine& numbered) {
        const auto it = teacherNumbers_.find(collect_.current().number);
        return it != teacherNumbers_.end() && numbered.number == it->second + 1 &&
               numbered.parenthesised == numberedInParentheses_;
    }

    // Options continue a question's options, or start them with A.
    bool takeOptions(int lineNo, const std::vector<OptionLine>& options) {
        // A line beginning with B or later is refused while the question has no options; the
        // caller then reads it as other text.
        if (options.empty() || (options.front().index != 0 && !hasOptions()))
            return false;
        for (const OptionLine& option : options)
            collect_.addOption(lineNo, option);
        return true;
    }

    // A heading "参考答案" (or "答案") followed by key lines starts the answer key.
    bool startsAnswerKey(int lineNo, const QString& line) {
        const std::optional<KeyHeading> heading = answerKeyHeading(line);
        if (!heading)
            return false;
        // Key entries may stand on the heading's own line or below it. When neither place has any,
        // the line is not a key heading and readLine goes on with its other tests.
        if (!heading->rest.isEmpty()) {
            if (!answerKeyLine(heading->rest))
                return false;
        } else if (!keyFollows(lineNo)) {
            return false;
        }
        collect_.finishQuestion();
        inKey_ = true;
        if (!heading->rest.isEmpty())
            readKeyLine(lineNo, heading->rest);
        return true;
    }

    // Whether the first line after `lineNo` that is neither blank nor a section heading is a
    // key line (`lineNo` is 1-based: lines_[lineNo] is the next line).
    bool keyFollows(int lineNo) const {
        for (int i = lineNo; i < lines_.size(); ++i) {
            const QString& next = lines_.at(i);
            if (next.trimmed().isEmpty() || isSectionHeading(next))
                continue;
            return answerKeyLine(next).has_value();
        }
        return false;
    }

    void readKeyLine(int lineNo, const QString& line) {
        if (line.trimmed().isEmpty())
            return;
        if (std::optional<std::vector<KeyEntry>> entries = answerKeyLine(line)) {
            key_.push_back({lineNo, std::move(*entries)});
            return;
        }
        // A heading between key lines is listed as skipped; other text that cannot be read as a
        // key is a problem.
        if (isSectionHeading(line)) {
            collect_.skip(lineNo, line);
            return;
        }
        collect_.problem(lineNo, QStringLiteral("看不懂答案表的这一行（应像 \"1-5 CADBB\" 或 "
                                                "\"1．C　2．A\"）。"));
    }

    // A reference, so the list must outlive the parser.
    const QStringList& lines_;
    const bool paper_;
    QuestionCollector collect_;
    // From our question number to the teacher's. It stays empty for plain Aiken, where a key
    // therefore goes by our numbers.
    std::map<int, int> teacherNumbers_;
    bool numberedInParentheses_ = false;
    // Never cleared: after the key has started, no line is read as a question again.
    bool inKey_ = false;
    std::vector<KeyLine> key_;
};

} // namespace

ParsedSource parseAikenSource(const QStringList& lines) {
    return AikenParser(lines).run();
}

} // namespace authoring
