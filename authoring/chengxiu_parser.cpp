#include "chengxiu_parser.h"

#include "source_lines.h"

#include <QRegularExpression>

namespace authoring {

namespace {

class ChengxiuParser {
public:
    ParsedSource run(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i)
            readLine(i + 1, lines.at(i));
        if (inCode_)
            problem(codeStart_, QStringLiteral("代码没有用 ~~~ 结束。"));
        finishQuestion();
        return std::move(out_);
    }

private:
    void problem(int line, const QString& text) {
        out_.problems.push_back({inQuestion_ ? current_.number : 0, line, text});
    }

    void finishQuestion() {
        if (inQuestion_)
            out_.questions.push_back(current_);
        inQuestion_ = false;
    }

    void startQuestion(int line, const QString& answer) {
        finishQuestion();
        current_ = SourceQuestion();
        current_.number = int(out_.questions.size()) + 1;
        current_.line = line;
        current_.answer = answer.trimmed();
        current_.answerLine = line;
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
        if (line.startsWith(QLatin1String("###"))) {
            startQuestion(lineNo, line.mid(3));
            return;
        }
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            return;
        if (!inQuestion_) {
            problem(lineNo, QStringLiteral("题目之外的文字（每道题以 \"### 答案\" 一行开始）。"));
            return;
        }
        if (isCodeFence(line)) {
            if (!current_.options.isEmpty())
                problem(lineNo, QStringLiteral("代码应写在选项之前。"));
            inCode_ = true;
            codeStart_ = lineNo;
            return;
        }
        static const QRegularExpression pictureLine(
            QStringLiteral("^\\s*图片\\s*[:：]\\s*(\\S.*)$"));
        const QRegularExpressionMatch picture = pictureLine.match(line);
        if (picture.hasMatch()) {
            if (!current_.picture.isEmpty())
                problem(lineNo, QStringLiteral("一道题只能有一张图片。"));
            current_.picture = picture.captured(1).trimmed();
            current_.pictureLine = lineNo;
            return;
        }
        if (const std::optional<OptionLine> option = optionLine(line)) {
            const int expected = int(current_.options.size());
            if (option->index != expected)
                problem(lineNo, QStringLiteral("这里应是选项 %1，却是选项 %2。")
                                    .arg(optionLetter(expected), optionLetter(option->index)));
            current_.options << option->text;
            return;
        }
        if (!current_.options.isEmpty()) {
            problem(lineNo, QStringLiteral("选项之后的文字不属于任何选项（选项以 \"%1. \" 开始）。")
                                .arg(optionLetter(int(current_.options.size()))));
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

ParsedSource parseChengxiuSource(const QStringList& lines) {
    return ChengxiuParser().run(lines);
}

} // namespace authoring
