#include "aiken_parser.h"

#include "question_collector.h"

#include <QRegularExpression>

namespace authoring {

namespace {

class AikenParser {
public:
    ParsedSource run(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i)
            readLine(i + 1, lines.at(i));
        collect_.reportOpenCode(QStringLiteral("```"));
        if (collect_.inQuestion())
            missingAnswer();
        return collect_.take();
    }

private:
    void missingAnswer() {
        SourceQuestion& question = collect_.current();
        collect_.problem(question.line,
                         QStringLiteral("缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"));
        question.answerMissingReported = true;
        collect_.finishQuestion();
    }

    void readLine(int lineNo, const QString& line) {
        if (collect_.takeCodeLine(line))
            return;
        if (line.trimmed().isEmpty())
            return;
        static const QRegularExpression answerLine(
            QStringLiteral("^\\s*(?:ANSWER|答案)\\s*[:：]\\s*(.*)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch answer = answerLine.match(line);
        if (answer.hasMatch()) {
            if (!collect_.inQuestion()) {
                collect_.problem(lineNo, QStringLiteral("答案行之前没有题目。"));
                return;
            }
            collect_.current().answer = answer.captured(1).trimmed();
            collect_.current().answerLine = lineNo;
            collect_.finishQuestion();
            return;
        }
        const std::optional<OptionLine> option = optionLine(line);
        if (collect_.inQuestion() && !collect_.current().options.isEmpty() && !option) {
            // The options ended without an answer line: this line starts the next question.
            missingAnswer();
        }
        if (!collect_.inQuestion())
            collect_.startQuestion(lineNo);
        if (option && (option->index == 0 || !collect_.current().options.isEmpty())) {
            collect_.addOption(lineNo, *option);
            return;
        }
        if (isCodeFence(line)) {
            collect_.openCode(lineNo);
            return;
        }
        addStemText(collect_.current(), line.trimmed());
    }

    QuestionCollector collect_;
};

} // namespace

ParsedSource parseAikenSource(const QStringList& lines) {
    return AikenParser().run(lines);
}

} // namespace authoring
