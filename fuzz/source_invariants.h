#pragma once

// What the question-source fuzz targets ask of every reading: a finding is
// anything but problems with a message, numbered questions and places inside
// the file. stored() turns the fuzzer's bytes into a file as a teacher's
// editor saves it: its first byte picks whether the rest is stored as it is,
// or its text saved again as GB18030 or as UTF-16 with a byte order mark.

#include "authoring/question_checks.h"
#include "authoring/question_model.h"
#include "authoring/source_text.h"
#include "runtime/text_decoding.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzzing {

[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

inline QByteArray stored(const QByteArray& input) {
    if (input.isEmpty())
        return input;
    const QByteArray rest = input.mid(1);
    switch (static_cast<unsigned char>(input.at(0)) % 4) {
    case 1:
        return rtl::encodeText(QString::fromUtf8(rest), rtl::TextEncoding::Gb18030);
    case 2:
        return rtl::encodeText(QString::fromUtf8(rest), rtl::TextEncoding::Utf16LE, true);
    case 3:
        return rtl::encodeText(QString::fromUtf8(rest), rtl::TextEncoding::Utf16BE, true);
    default:
        return rest;
    }
}

// The fuzzer's bytes stored as a file (stored()) and decoded as the tool decodes a source.
inline authoring::SourceText decodedInput(const uint8_t* data, size_t size) {
    return authoring::decodeSource(
        stored(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size))));
}

inline void expectWithin(const authoring::ParsedSource& parsed, int lineCount) {
    int number = 0;
    for (const authoring::SourceQuestion& q : parsed.questions) {
        if (q.number != ++number)
            finding("questions not numbered 1, 2, 3, ...");
        if (q.line < 1 || q.line > lineCount || q.answerLine < 0 || q.answerLine > lineCount)
            finding("a question outside the file");
    }
    for (const authoring::SourceProblem& p : parsed.problems) {
        if (p.text.isEmpty())
            finding("a problem without a message");
        if (p.line < 0 || p.line > lineCount || p.question < 0 || p.question > number)
            finding("a problem outside the file");
    }
    int lastSkipped = 0;
    for (const authoring::SkippedLine& s : parsed.skipped) {
        if (s.line <= lastSkipped || s.line > lineCount)
            finding("skipped lines out of order or outside the file");
        lastSkipped = s.line;
    }
}

inline void checkEachQuestion(const authoring::ParsedSource& parsed) {
    std::vector<authoring::SourceProblem> problems;
    for (const authoring::SourceQuestion& q : parsed.questions)
        authoring::checkQuestion(q, problems);
    for (const authoring::SourceProblem& p : problems) {
        if (p.text.isEmpty())
            finding("a check without a message");
    }
}

// A package's reading (.docx, .xlsx), whose places are paragraphs or rows
// the target cannot count: questions numbered in order at places of the
// file, every problem (the reader's and the checks') with its words.
inline void expectPackageReading(const authoring::ParsedSource& parsed) {
    int number = 0;
    for (const authoring::SourceQuestion& q : parsed.questions) {
        if (q.number != ++number)
            finding("questions not numbered 1, 2, 3, ...");
        if (q.line < 0 || q.answerLine < 0)
            finding("a question before the file");
    }
    std::vector<authoring::SourceProblem> problems = parsed.problems;
    for (const authoring::SourceQuestion& q : parsed.questions)
        authoring::checkQuestion(q, problems);
    for (const authoring::SourceProblem& p : problems) {
        if (p.text.isEmpty())
            finding("a problem without a message");
        if (p.line < 0 || p.question < 0 || p.question > number)
            finding("a problem outside the file");
    }
}

} // namespace fuzzing
