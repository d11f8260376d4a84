#include "aiken_parser.h"

#include "source_lines.h"

#include <QRegularExpression>

namespace authoring {

namespace {

class AikenParser {
public:
    ParsedSource run(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i)
            readLine(i + 1, lines.at(i));
        if (inCode_)
            problem(codeStart_, QStringLiteral("代码没有用 ``` 结束。"));
        if (inQuestion_)
            missingAnswer();
        return std::move(out_);
    }

private:
    void problem(int line, const QString& text) {
        out_.problems.push_back({inQuestion_ ? current_.number : 0, line, text});
    }

    void missingAnswer() {
        problem(current_.line, QStringLiteral("缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。"));
        current_.answerMissingReported = true;
        finishQuestion();
    }

    void finishQuestion() {
        if (inQuestion_)
            out_.questions.push_back(current_);
        inQuestion_ = false;
    }

    void startQuestion(int line) {
        current_ = SourceQuestion();
        current_.number = int(out_.questions.size()) + 1;
        current_.line = line;
        inQuestion_ = true;
    }

    void readLine(int lineNo, const QString& line) {
        if (inCode_) {
            if (isCodeFence(line))
                inCode_ = false;
            else
                addStemCode(current_, line);
            return;
        }
        if (line.trimmed().isEmpty())
            return;
        static const QRegularExpression answerLine(
            QStringLiteral("^\\s*(?:ANSWER|答案)\\s*[:：]\\s*(.*)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch answer = answerLine.match(line);
        if (answer.hasMatch()) {
            if (!inQuestion_) {
                problem(lineNo, QStringLiteral("答案行之前没有题目。"));
                return;
            }
            current_.answer = answer.captured(1).trimmed();
            current_.answerLine = lineNo;
            finishQuestion();
            return;
        }
        const std::optional<OptionLine> option = optionLine(line);
        if (inQuestion_ && !current_.options.isEmpty() && !option) {
            // The options ended without an answer line: this line starts the next question.
            missingAnswer();
        }
        if (!inQuestion_)
            startQuestion(lineNo);
        if (option && (option->index == 0 || !current_.options.isEmpty())) {
            const int expected = int(current_.options.size());
            if (option->index != expected)
                problem(lineNo, QStringLiteral("这里应是选项 %1，却是选项 %2。")
                                    .arg(optionLetter(expected), optionLetter(option->index)));
            current_.options << option->text;
            return;
        }
        if (isCodeFence(line)) {
            inCode_ = true;
            codeStart_ = lineNo;
            return;
        }
        addStemText(current_, line.trimmed());
    }

    ParsedSource out_;
    SourceQuestion current_;
    bool inQuestion_ = false;
    bool inCode_ = false;
    int codeStart_ = 0;
};

} // namespace

ParsedSource parseAikenSource(const QStringList& lines) {
    return AikenParser().run(lines);
}

} // namespace authoring
