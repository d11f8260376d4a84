#pragma once

// What the line-by-line readers of our own form, of Aiken and of the Word
// paste share: the question being collected, a block of code in its stem,
// its options in order, and the problems found on the way.

#include "question_model.h"
#include "source_lines.h"

namespace authoring {

class QuestionCollector {
public:
    // At the end of the source: a block of code still open is reported,
    // `fence` naming the mark it should have been closed with.
    void reportOpenCode(const QString& fence);
    // The questions (the one being collected finished) and the problems.
    ParsedSource take();

    void problem(int line, const QString& text);
    void skip(int line, const QString& text);
    void startQuestion(int line); // the question before is finished first
    void finishQuestion();
    bool inQuestion() const { return inQuestion_; }
    SourceQuestion& current() { return current_; }

    void openCode(int line);
    // Inside a block of code, takes the line into the stem (or closes the
    // block at its fence) and returns true; otherwise returns false.
    bool takeCodeLine(const QString& line);

    // Adds the option, reporting it when it is not the letter next in turn.
    void addOption(int line, const OptionLine& option);

private:
    ParsedSource out_;
    SourceQuestion current_;
    bool inQuestion_ = false;
    bool inCode_ = false;
    int codeStart_ = 0;
    int codeLinesTaken_ = 0; // code lines follow their opening fence line by line
};

} // namespace authoring
