#pragma once

// The question model: a question as a teacher wrote it, the same whatever
// kind of file it came from. Every reader gives it; the checks and the
// drawing take it and nothing of the reader.
//
// A place in the file is a number from 1, 0 where none is known: the line of
// a text file (a reader of a document or a sheet gives its paragraph or row).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace authoring {

// Characters of a text line drawn as subscript ("log₂") or superscript ("2¹⁰").
struct ScriptRun {
    enum class Kind { Sub, Super };
    Kind kind = Kind::Sub;
    int start = 0; // in the line
    int length = 0;
};
using ScriptRuns = std::vector<ScriptRun>;

// The stem is a run of blocks in the order written: wrapped text or program
// code drawn line by line in a monospaced face.
struct StemBlock {
    enum class Kind { Text, Code };
    Kind kind = Kind::Text;
    QStringList lines;               // text lines, or code lines with their indentation
    std::vector<int> sourceLines;    // the place of each line in the file (0: not known)
    std::vector<ScriptRuns> scripts; // of each text line; lines past its end have none
};

struct SourceQuestion {
    int number = 0; // 1-based, in source order
    int line = 0;   // where the question starts in the file
    int sheet = 0;  // the sheet of a workbook it is on (ParsedSource::sheets), from 0
    std::vector<StemBlock> stem;
    QStringList options;                   // as written, without their letters
    std::vector<ScriptRuns> optionScripts; // of each option; options past its end have none
    QString answer;     // the answer letter as written (trimmed); empty when none was given
    int answerLine = 0; // where the answer was given (0: the question's line)
    QString picture;    // a picture file named relative to the source; empty: none
    int pictureLine = 0;
    QByteArray
        pictureBytes; // the picture itself when the file holds it (a .docx); `picture` names it
    // Set when an export named the picture (GIFT's @@PLUGINFILE@@/name): when it is
    // not beside the file, the question is left out and the rest kept.
    bool exportedPicture = false;
    // Set for a multiple-choice question of an export that may have two or three options.
    bool fewerOptionsAllowed = false;
    // Set when the source already reported the question as another kind than
    // single-answer multiple choice: its options and answer are not checked again.
    bool otherKind = false;
    // Set when the source already reported that the answer is missing.
    bool answerMissingReported = false;
    // A true-or-false question: two options, A 正确 and B 错误.
    bool judgment = false;
    // The stem starts with a program that several questions of the paper are
    // about; a question that cannot be drawn with it is left out, not a fault.
    bool sharedProgram = false;
};

// One problem of a source. `question` is 0 for text that belongs to no question.
struct SourceProblem {
    int question = 0;
    int line = 0;
    QString text;
};

// A line of the source left out on purpose: a paper's title, a section
// heading, an explanation after a question.
struct SkippedLine {
    int line = 0;
    QString text;
    int sheet = 0; // as SourceQuestion::sheet
    // A question read and left out (another type of question), not text
    // outside the questions.
    bool question = false;
};

// What the places of a source count.
enum class PlaceKind { Line, Paragraph, Row };

struct ParsedSource {
    PlaceKind places = PlaceKind::Line;
    // The names of a workbook's sheets that places count in, when there are
    // several; rows restart on each.
    QStringList sheets;
    std::vector<SourceQuestion> questions;
    std::vector<SourceProblem> problems;
    std::vector<SkippedLine> skipped;
    // What the reader changed or noticed that is no fault: told as warnings.
    std::vector<SourceProblem> notes;
    // Questions read, then left out with a warning (export_pictures.h).
    int leftOutQuestions = 0;
};

// A source refused as a whole: one problem, at no question and no line.
ParsedSource refusedSource(const QString& why);

// Adds `text` as a text line to the stem, starting a new text block after code.
void addStemText(SourceQuestion& question, const QString& text, const ScriptRuns& scripts = {});
// Adds a line of code, starting a new code block after text; `sourceLine` 0: not known.
void addStemCode(SourceQuestion& question, const QString& line, int sourceLine = 0);
// The script runs of a block's line or of an option; empty when it has none.
const ScriptRuns& lineScripts(const StemBlock& block, int index);
const ScriptRuns& optionScripts(const SourceQuestion& question, int index);
// Whether the stem holds no visible text and no code.
bool stemIsEmpty(const SourceQuestion& question);

// The letter of option `index` (0 → A).
QString optionLetter(int index);

// 0..3 for exactly "A" ... "D", otherwise -1.
int answerIndex(const QString& answer);

} // namespace authoring
