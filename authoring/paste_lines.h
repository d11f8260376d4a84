#pragma once

// The lines of an exam paper as teachers paste it from Word or WPS into a
// text file: numbered questions, section headings, answer lines written in
// several ways, and an answer key after the questions.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace authoring {

// The line with full-width ASCII forms (Ａ．（１）：) made half-width and
// no-break spaces made plain; every character stays where it was, so
// positions in one are positions in the other.
QString markerForm(const QString& line);

// A question numbered by the teacher: "1．" "1、" "1." "1)" "（1）" "(1)",
// half- or full-width, then the text of the stem.
struct NumberedLine {
    int number = 0;
    bool parenthesised = false; // "(1)" rather than "1."
    QString rest;               // trimmed
};
std::optional<NumberedLine> numberedLine(const QString& line);

// A number run into the text after it ("6.8 位二进制数", "9.5 名同学"): the
// digits and the full stop are the number only where it is the next in the
// teacher's count, which the caller knows.
std::optional<NumberedLine> numberRunIntoText(const QString& line);

// A heading of a part of the paper: "一、单项选择题（共 15 题）", "第二部分 …",
// "（三）…".
bool isSectionHeading(const QString& line);

// The Chinese numeral a section heading starts with ("二" for "二、阅读程序");
// empty for any other line.
QString sectionNumeral(const QString& line);

// A heading of the part with programs that several questions share:
// "二、阅读程序" or "三、完善程序".
bool isProgramPartHeading(const QString& line);

// The line that starts the true-or-false questions of a program ("判断题",
// "（一）判断题（每题 1.5 分）"), or the choice questions after them ("单选题", "选择题").
bool isJudgmentHeading(const QString& line);
bool isChoiceHeading(const QString& line);

// A line that only gives the marks: "（每题 2 分，共 30 分）", "(共 10 分)".
bool isScoringLine(const QString& line);

// The answer of a question: "答案：c" "【答案】Ｂ" "正确答案：A" "参考答案：A"
// "ANSWER: B", with any blanks. The text after the mark, trimmed (possibly
// empty).
std::optional<QString> answerOnLine(const QString& line);

// An answer as A–D are compared: upper case, half-width, without a full stop
// after it.
QString normalizedAnswer(const QString& answer);

// One answer of an answer key, by the teacher's question number.
struct KeyEntry {
    int number = 0;
    QString answer; // normalized
};

// A line of an answer key: ranges "1-5 CADBB" "1～5：CADBB" and pairs "1．C"
// "1.C" "1、C", several to a line; a true-or-false answer is a mark
// ("16. √　17. ×", 对 错, ✓ ✗). Nothing when the line is not one.
std::optional<std::vector<KeyEntry>> answerKeyLine(const QString& line);

// A row of an answer key laid out as a table in Word: "题号" then numbers,
// or "答案" then answers, cells apart by any run of tabs or blanks.
struct KeyTableRow {
    enum class Kind { Numbers, Answers };
    Kind kind = Kind::Numbers;
    QStringList cells; // after the first
};
std::optional<KeyTableRow> keyTableRow(const QString& line);

// The heading of an answer key: "参考答案", "答案", "【参考答案】",
// "参考答案：" … possibly followed by the first key entries on the same line
// (returned as `rest`, trimmed).
struct KeyHeading {
    QString rest;
};
std::optional<KeyHeading> answerKeyHeading(const QString& line);

// Whether a line of a pasted stem is program code rather than prose: an
// #include, a statement ending in ";" (or, without Chinese, in "；"), a
// brace, a line starting with a keyword of C++ or Pascal.
bool looksLikeCode(const QString& line);

// A code line as it should be drawn: full-width blanks in its indentation
// become two blanks, no-break spaces plain ones.
QString pastedCodeLine(const QString& line);

} // namespace authoring
