/*
 * Collects questions, skipped lines and problems while a parser walks through the source. Starting
 * a question stores the one before it, and take() stores the last. Call reportOpenCode() before
 * take(), since problems carry the question's number just while it is open, and 0 otherwise.
 */
#include "question_collector.h"

namespace authoring {

void QuestionCollector::reportOpenCode(const QString& fence) {
    if (inCode_)
        problem(codeStart_, QStringLiteral("代码没有用 %1 结束。").arg(fence));
    inCode_ = false;
}

ParsedSource QuestionCollector::take() {
    finishQuestion();
    return std::move(out_);
}

void QuestionCollector::problem(int line, const QString& text) {
    out_.problems.push_back({inQuestion_ ? current_.number : 0, line, text});
}

void QuestionCollector::skip(int line, const QString& text) {
    out_.skipped.push_back({line, text.trimmed()});
}

void QuestionCollector::startQuestion(int line) {
    finishQuestion();
    current_ = SourceQuestion();
    // Right only after finishQuestion() has stored the previous question.
    current_.number = int(out_.questions.size()) + 1;
    current_.line = line;
    inQuestion_ = true;
}

void QuestionCollector::finishQuestion() {
    if (inQuestion_)
        out_.questions.push_back(current_);
    inQuestion_ = false;
}

void QuestionCollector::openCode(int line) {
    inCode_ = true;
    codeStart_ = line;
    codeLinesTaken_ = 0;
}

bool QuestionCollector::takeCodeLine(const QString& line) {
    if (!inCode_)
        return false;
    if (isCodeFence(line))
        inCode_ = false;
    else
        addStemCode(current_, line, codeStart_ + ++codeLinesTaken_);
    return true;
}

void QuestionCollector::addOption(int line, const OptionLine& option) {
    const int expected = int(current_.options.size());
    if (option.index != expected)
        problem(line, QStringLiteral("这里应是选项 %1，却是选项 %2。")
                          .arg(optionLetter(expected), optionLetter(option.index)));
    // An option out of turn is stored too, so after A, C the next expected letter is C.
    current_.options << option.text;
}

} // namespace authoring
