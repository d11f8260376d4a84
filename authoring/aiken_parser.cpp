/*
 * Chooses the reader for an Aiken source: a numbered paper goes to the Word paste reader, the rest
 * to a plain reader whose base class drives the lines and hands over only those of the questions.
 */
#include "aiken_parser.h"

#include "aiken_reading.h"
#include "word_paste_parser.h"

namespace authoring {

namespace {

class PlainAikenReading : public AikenReading {
public:
    using AikenReading::AikenReading;

private:
    // The options ending without an answer line start the next question.
    void readQuestionLine(int lineNo, const QString& line,
                          const std::vector<OptionLine>& options) override {
        if (hasOptions() && options.empty())
            collect_.finishQuestion();
        if (!collect_.inQuestion())
            collect_.startQuestion(lineNo);
        // An option such as "B." before any "A." is refused and falls through to the stem.
        if (takeOptions(lineNo, options))
            return;
        if (isCodeFence(line)) {
            collect_.openCode(lineNo);
            return;
        }
        addStemText(collect_.current(), line.trimmed());
    }
};

} // namespace

ParsedSource parseAikenSource(const QStringList& lines) {
    if (isNumberedPaper(lines))
        return parseWordPaste(lines);
    return PlainAikenReading(lines).run();
}

} // namespace authoring
