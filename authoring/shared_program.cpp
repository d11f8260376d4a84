/*
 * Gathers the lines of a program as stem blocks and later puts a copy of them before a question's
 * own stem. endPart clears the state, start opens a program, add extends it, and giveTo ends the
 * collecting but keeps the blocks, so each following question gets the same program until start or
 * endPart clears it.
 */
#include "shared_program.h"

#include "source_lines.h"

#include <QRegularExpression>

namespace authoring {

namespace {

// The code lines with their numbers in front ("1 ", " 2 " … right-aligned),
// unless the teacher numbered every line already.
QStringList numberedCodeLines(const QStringList& lines) {
    static const QRegularExpression teacherNumber(QStringLiteral("^\\s*\\d{1,3}(?:\\s|$)"));
    bool numbered = true;
    for (const QString& line : lines)
        numbered = numbered && (line.trimmed().isEmpty() || teacherNumber.match(line).hasMatch());
    if (numbered)
        return lines;
    const int width = int(QString::number(lines.size()).size());
    QStringList out;
    for (int i = 0; i < lines.size(); ++i)
        out << QStringLiteral("%1 %2").arg(i + 1, width).arg(lines.at(i));
    return out;
}

} // namespace

void SharedProgram::endPart(bool programPart) {
    inPart_ = programPart;
    collecting_ = false;
    inCode_ = false;
    blocks_.clear();
}

// After question 4, "（5）" with text is question 5, while "（5）" alone or "（1）" with text heads a
// program.
bool SharedProgram::startsAt(const NumberedLine& numbered, int lastQuestionNumber) const {
    return inPart_ && numbered.parenthesised &&
           (numbered.number != lastQuestionNumber + 1 || numbered.rest.isEmpty());
}

void SharedProgram::start(int lineNo, const NumberedLine& heading) {
    blocks_.clear();
    collecting_ = true;
    inCode_ = false;
    if (!heading.rest.isEmpty())
        add(lineNo, heading.rest);
}

void SharedProgram::add(int lineNo, const QString& line) {
    if (isCodeFence(line)) {
        inCode_ = true;
        return;
    }
    // The stem helpers work on a question, so the blocks move into a temporary one and back.
    SourceQuestion holder;
    holder.stem = std::move(blocks_);
    if (inCode_ || looksLikeCode(line)) {
        inCode_ = true;
        addStemCode(holder, pastedCodeLine(line), lineNo);
    } else {
        addStemText(holder, line.trimmed());
    }
    blocks_ = std::move(holder.stem);
}

void SharedProgram::giveTo(SourceQuestion& question) {
    collecting_ = false;
    if (blocks_.empty())
        return;
    // Numbering a copy leaves blocks_ unnumbered for the next question.
    std::vector<StemBlock> stem = blocks_;
    for (StemBlock& block : stem) {
        if (block.kind == StemBlock::Kind::Code)
            block.lines = numberedCodeLines(block.lines);
    }
    stem.insert(stem.end(), question.stem.begin(), question.stem.end());
    question.stem = std::move(stem);
    question.sharedProgram = true;
}

} // namespace authoring
