#include "aiken_reading.h"

#include "paste_lines.h"

namespace authoring {

ParsedSource AikenReading::run() {
    for (int i = 0; i < lines_.size(); ++i)
        readLine(i + 1, lines_.at(i));
    collect_.reportOpenCode(QStringLiteral("```"));
    ParsedSource out = collect_.take();
    applyAnswerKey(key_, teacherNumbers_, out);
    reportMissingAnswers(out);
    return out;
}

void AikenReading::reportMissingAnswers(ParsedSource& out) {
    for (SourceQuestion& q : out.questions) {
        if (!q.answer.isEmpty() || q.otherKind)
            continue;
        out.problems.push_back(
            {q.number, q.line, QStringLiteral("缺少答案行（\"ANSWER: B\" 或 \"答案：B\"）。")});
        q.answerMissingReported = true;
    }
}

void AikenReading::readLine(int lineNo, const QString& line) {
    if (inKey_) {
        readKeyLine(lineNo, line);
        return;
    }
    if (collect_.takeCodeLine(line))
        return;
    if (line.trimmed().isEmpty())
        return;
    if (startsAnswerKey(lineNo, line))
        return;
    if (const std::optional<QString> answer = answerOnLine(line)) {
        if (!collect_.inQuestion()) {
            collect_.problem(lineNo, QStringLiteral("答案行之前没有题目。"));
            return;
        }
        collect_.current().answer = normalizedAnswer(*answer);
        collect_.current().answerLine = lineNo;
        collect_.finishQuestion();
        return;
    }
    readQuestionLine(lineNo, line, optionsOnLine(line));
}

bool AikenReading::takeOptions(int lineNo, const std::vector<OptionLine>& options) {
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
        return answerKeyLine(next).has_value();
    }
    return false;
}

void AikenReading::beginKey() {
    collect_.finishQuestion();
    inKey_ = true;
}

void AikenReading::readKeyLine(int lineNo, const QString& line) {
    if (line.trimmed().isEmpty())
        return;
    if (std::optional<std::vector<KeyEntry>> entries = answerKeyLine(line)) {
        key_.push_back({lineNo, std::move(*entries)});
        return;
    }
    if (isSectionHeading(line)) {
        collect_.skip(lineNo, line);
        return;
    }
    collect_.problem(lineNo, QStringLiteral("看不懂答案表的这一行（应像 \"1-5 CADBB\" 或 "
                                            "\"1．C　2．A\"）。"));
}

} // namespace authoring
