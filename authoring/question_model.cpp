/*
 * Builds the stem of a question line by line and answers small queries about it. addStemText and
 * addStemCode both go through addLine, which keeps lines and sourceLines of a block equally long;
 * scripts may be shorter, so it is read through lineScripts, which checks the index.
 */
#include "question_model.h"

namespace authoring {

namespace {

StemBlock& addLine(SourceQuestion& question, StemBlock::Kind kind, const QString& line,
                   int sourceLine) {
    // Lines of one kind in a row share a block; a change of kind starts a new one, which keeps the
    // written order.
    if (question.stem.empty() || question.stem.back().kind != kind)
        question.stem.push_back(StemBlock{kind, {}, {}, {}});
    StemBlock& block = question.stem.back();
    block.lines << line;
    block.sourceLines.resize(size_t(block.lines.size()));
    block.sourceLines.back() = sourceLine;
    return block;
}

// Returned by reference from the lookups below, so it has to outlive every call.
const ScriptRuns kNoScripts;

} // namespace

ParsedSource refusedSource(const QString& why) {
    ParsedSource out;
    out.problems.push_back({0, 0, why});
    return out;
}

void addStemText(SourceQuestion& question, const QString& text, const ScriptRuns& scripts) {
    StemBlock& block = addLine(question, StemBlock::Kind::Text, text, 0);
    if (!scripts.empty()) {
        // Filled only when a line has runs: if the third line is the first with any, two empty
        // entries go before it.
        block.scripts.resize(size_t(block.lines.size()));
        block.scripts.back() = scripts;
    }
}

const ScriptRuns& lineScripts(const StemBlock& block, int index) {
    return index >= 0 && size_t(index) < block.scripts.size() ? block.scripts[size_t(index)]
                                                              : kNoScripts;
}

const ScriptRuns& optionScripts(const SourceQuestion& question, int index) {
    return index >= 0 && size_t(index) < question.optionScripts.size()
               ? question.optionScripts[size_t(index)]
               : kNoScripts;
}

void addStemCode(SourceQuestion& question, const QString& line, int sourceLine) {
    // Tabs become blanks to the next multiple of four columns, so indentation draws as written.
    QString expanded;
    for (const QChar c : line) {
        // A tab after "ab" adds 2 blanks, one already at column 4 adds 4.
        if (c == QLatin1Char('\t'))
            expanded += QString(4 - expanded.size() % 4, QLatin1Char(' '));
        else
            expanded += c;
    }
    addLine(question, StemBlock::Kind::Code, expanded, sourceLine);
}

QString optionLetter(int index) {
    return QString(QChar(char16_t(u'A' + index)));
}

int answerIndex(const QString& answer) {
    if (answer.size() != 1 || answer.at(0) < QLatin1Char('A') || answer.at(0) > QLatin1Char('D'))
        return -1;
    return answer.at(0).unicode() - 'A';
}

bool stemIsEmpty(const SourceQuestion& question) {
    for (const StemBlock& block : question.stem) {
        for (const QString& line : block.lines) {
            if (!line.trimmed().isEmpty())
                return false;
        }
    }
    return true;
}

} // namespace authoring
