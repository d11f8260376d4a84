#include "word_paste_parser.h"

#include "aiken_reading.h"
#include "paper_answers.h"
#include "paste_lines.h"
#include "shared_program.h"

namespace authoring {

namespace {

class WordPasteReading : public AikenReading {
public:
    using AikenReading::AikenReading;

private:
    void readQuestionLine(int lineNo, const QString& line,
                          const std::vector<OptionLine>& options) override {
        if ((!collect_.inQuestion() || hasOptions()) && answerKeyLine(line)) {
            // "1-5 CADBB" or "1．C　2．B" after the questions, without a heading.
            startKeyAt(lineNo, line);
            return;
        }
        if (readsPartLine(lineNo, line))
            return;
        std::optional<NumberedLine> numbered = numberedLine(line);
        if (!numbered && (!collect_.inQuestion() || hasOptions())) {
            // "6.8 位二进制数…" after question 5 is question 6; inside a stem
            // before its options, "6.5 的平方" stays text.
            numbered = numberRunIntoText(line);
            if (numbered && !continuesCount(*numbered))
                numbered.reset();
        }
        if (numbered && program_.startsAt(*numbered, lastTeacherNumber())) {
            collect_.finishQuestion();
            program_.start(lineNo, *numbered);
            return;
        }
        if (program_.collecting() && !(numbered && continuesCount(*numbered))) {
            program_.add(lineNo, line);
            return;
        }
        if (numbered && (!collect_.inQuestion() || hasOptions() || isNextNumber(*numbered) ||
                         (program_.active() && continuesCount(*numbered)))) {
            startQuestion(lineNo);
            SourceQuestion& question = collect_.current();
            teacherNumbers_[question.number] = numbered->number;
            numberedInParentheses_ = numbered->parenthesised;
            question.judgment = judgments_;
            program_.giveTo(question);
            if (!numbered->rest.isEmpty())
                addStemText(question, numbered->rest);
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
        if (!stemIsEmpty(question) && looksLikeCode(line))
            addStemCode(question, pastedCodeLine(line));
        else if (!question.stem.empty() && question.stem.back().kind == StemBlock::Kind::Code &&
                 line.at(0).isSpace())
            addStemCode(question, pastedCodeLine(line)); // an indented line inside the code
        else
            addStemText(question, line.trimmed());
    }

    // Section headings and the kind headings of a part with programs: where
    // the programs, the true-or-false and the choice questions start.
    bool readsPartLine(int lineNo, const QString& line) {
        if (isSectionHeading(line)) {
            collect_.finishQuestion();
            program_.endPart(isProgramPartHeading(line));
            // "二、判断题（每题 1 分）": a whole part of true-or-false questions.
            judgments_ = !program_.inPart() && line.contains(QStringLiteral("判断题"));
            collect_.skip(lineNo, line);
            return true;
        }
        if (isScoringLine(line)) {
            collect_.skip(lineNo, line);
            return true;
        }
        if (!program_.inPart())
            return false;
        const bool judgment = isJudgmentHeading(line);
        if (!judgment && !isChoiceHeading(line))
            return false;
        collect_.finishQuestion();
        program_.stopCollecting();
        judgments_ = judgment;
        collect_.skip(lineNo, line);
        return true;
    }

    void finishPaper(ParsedSource& out) override {
        for (SourceQuestion& q : out.questions) {
            if (q.judgment && q.options.isEmpty())
                q.options = judgmentOptions();
        }
        takeBracketAnswers(out);
    }

    int lastTeacherNumber() const {
        return teacherNumbers_.empty() ? 0 : teacherNumbers_.rbegin()->second;
    }

    // The number after the teacher's last one, however it is written.
    bool continuesCount(const NumberedLine& numbered) const {
        return !teacherNumbers_.empty() && numbered.number == lastTeacherNumber() + 1;
    }

    // The next number in the teacher's count, written the same way, starts a
    // question even when the one before has no options.
    bool isNextNumber(const NumberedLine& numbered) {
        const auto it = teacherNumbers_.find(collect_.current().number);
        return it != teacherNumbers_.end() && numbered.number == it->second + 1 &&
               numbered.parenthesised == numberedInParentheses_;
    }

    bool numberedInParentheses_ = false;
    bool judgments_ = false; // under "判断题" in a part with programs
    SharedProgram program_;
};

} // namespace

ParsedSource parseWordPaste(const QStringList& lines) {
    return WordPasteReading(lines).run();
}

bool isNumberedPaper(const QStringList& lines) {
    bool numbered = false;
    for (const QString& line : lines) {
        const std::vector<OptionLine> options = optionsOnLine(line);
        if (!options.empty() && options.front().index == 0)
            return numbered;
        numbered = numbered || numberedLine(line).has_value();
    }
    return false;
}

} // namespace authoring
