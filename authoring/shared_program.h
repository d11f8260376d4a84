#pragma once

// A program that several questions of a paper are about, as the parts
// "阅读程序" and "完善程序" give it: headed "（1）", maybe a few lines saying
// what it does, then the code (with ① ② where pupils fill it in); the
// questions after it each get it at the top of their stem, its lines
// numbered, until the next program or the next part.

#include "paste_lines.h"
#include "question_model.h"

#include <vector>

namespace authoring {

class SharedProgram {
public:
    // A section heading: a part with programs starts, or any other part.
    void endPart(bool programPart);
    bool inPart() const { return inPart_; }

    // Whether the numbered line heads a program: "（1）" in a part with
    // programs, alone on its line or where it does not continue the count of
    // the questions.
    bool startsAt(const NumberedLine& numbered, int lastQuestionNumber) const;
    void start(int lineNo, const NumberedLine& heading);
    // A line of the program, until its questions start.
    void add(int lineNo, const QString& line);
    void stopCollecting() { collecting_ = false; }
    bool collecting() const { return collecting_; }
    // A program is being given to the questions that follow.
    bool active() const { return !blocks_.empty() || collecting_; }

    // Puts the program at the top of the question's stem; its questions have started.
    void giveTo(SourceQuestion& question);

private:
    bool inPart_ = false;
    bool collecting_ = false;
    bool inCode_ = false;
    std::vector<StemBlock> blocks_;
};

} // namespace authoring
