#pragma once

// The lines of an exam paper as teachers paste it from Word or WPS into a
// text file: numbered questions, section headings, answer lines written in
// several ways, and an answer key after the questions.

#include <QString>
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

// A heading of a part of the paper: "一、单项选择题（共 15 题）", "第二部分 …",
// "（三）…".
bool isSectionHeading(const QString& line);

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
// "1.C" "1、C", several to a line. Nothing when the line is not one.
std::optional<std::vector<KeyEntry>> answerKeyLine(const QString& line);

// The heading of an answer key: "参考答案", "答案", "【参考答案】",
// "参考答案：" … possibly followed by the first key entries on the same line
// (returned as `rest`, trimmed).
struct KeyHeading {
    QString rest;
};
std::optional<KeyHeading> answerKeyHeading(const QString& line);

// Whether a line of a pasted stem is program code rather than prose: an
// #include, a statement ending in ";", a brace, a line starting with a
// keyword of C++ or Pascal.
bool looksLikeCode(const QString& line);

// A code line as it should be drawn: full-width blanks in its indentation
// become two blanks, no-break spaces plain ones.
QString pastedCodeLine(const QString& line);

} // namespace authoring
