/*
 * Reads questions that each open with a "###" line carrying the answer, followed by stem text,
 * code, a picture line and options. Each line goes through a fixed series of tests, and the first
 * that fits decides its meaning. Misplaced lines are reported with their line number and reading
 * continues, so one pass lists all such problems.
 */
#include "chengxiu_parser.h"

#include "question_collector.h"

#include <QRegularExpression>

namespace authoring {

namespace {

class ChengxiuParser {
public:
    ParsedSource run(const QStringList& lines) {
        for (int i = 0; i < lines.size(); ++i)
            readLine(i + 1, lines.at(i));
        collect_.reportOpenCode(QStringLiteral("~~~"));
        return collect_.take();
    }

private:
    void startQuestion(int line, const QString& answer) {
        collect_.startQuestion(line);
        collect_.current().answer = answer.trimmed();
        collect_.current().answerLine = line;
    }

    void readLine(int lineNo, const QString& line) {
        // Comes before the tests for "#", so that a line such as "#include" inside code is kept
        // and not dropped as a comment.
        if (collect_.takeCodeLine(line))
            return;
        // Must precede the test for a single "#", which would also match this line and drop it.
        if (line.startsWith(QLatin1String("###"))) {
            startQuestion(lineNo, line.mid(3));
            return;
        }
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            return;
        if (!collect_.inQuestion()) {
            collect_.problem(lineNo,
                             QStringLiteral("题目之外的文字（每道题以 \"### 答案\" 一行开始）。"));
            return;
        }
        SourceQuestion& question = collect_.current();
        if (isCodeFence(line)) {
            // Code after the options is reported but still opened, so its lines are not read as
            // options or stray text.
            if (!question.options.isEmpty())
                collect_.problem(lineNo, QStringLiteral("代码应写在选项之前。"));
            collect_.openCode(lineNo);
            return;
        }
        static const QRegularExpression pictureLine(
            QStringLiteral("^\\s*图片\\s*[:：]\\s*(\\S.*)$"));
        const QRegularExpressionMatch picture = pictureLine.match(line);
        if (picture.hasMatch()) {
            // A second picture is reported and then replaces the first.
            if (!question.picture.isEmpty())
                collect_.problem(lineNo, QStringLiteral("一道题只能有一张图片。"));
            question.picture = picture.captured(1).trimmed();
            question.pictureLine = lineNo;
            return;
        }
        const std::vector<OptionLine> options = optionsOnLine(line);
        if (!options.empty()) {
            for (const OptionLine& option : options)
                collect_.addOption(lineNo, option);
            return;
        }
        // Once options have begun, the stem is closed. After three options the message names the
        // letter at index 3, counting A as 0.
        if (!question.options.isEmpty()) {
            collect_.problem(
                lineNo, QStringLiteral("选项之后的文字不属于任何选项（选项以 \"%1. \" 开始）。")
                            .arg(optionLetter(int(question.options.size()))));
            return;
        }
        addStemText(question, line.trimmed());
    }

    QuestionCollector collect_;
};

} // namespace

ParsedSource parseChengxiuSource(const QStringList& lines) {
    return ChengxiuParser().run(lines);
}

} // namespace authoring
