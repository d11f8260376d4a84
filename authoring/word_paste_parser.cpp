#include "word_paste_parser.h"

#include "aiken_reading.h"
#include "paste_lines.h"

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
        const std::optional<NumberedLine> numbered = numberedLine(line);
        if (numbered && (!collect_.inQuestion() || hasOptions() || isNextNumber(*numbered))) {
            collect_.startQuestion(lineNo);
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

    // The next number in the teacher's count, written the same way, starts a
    // question even when the one before has no options.
    bool isNextNumber(const NumberedLine& numbered) {
        const auto it = teacherNumbers_.find(collect_.current().number);
        return it != teacherNumbers_.end() && numbered.number == it->second + 1 &&
               numbered.parenthesised == numberedInParentheses_;
    }

    bool numberedInParentheses_ = false;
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
