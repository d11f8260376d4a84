// libFuzzer target: arbitrary bytes read as a teacher's question source, the
// way the bank tool reads one before drawing: the file's kind and encoding,
// the form recognised, then every registered reader, the Word paste reader
// (which the Aiken reader reaches only for numbered papers) and the checks on
// each question. The first byte picks how the rest is stored: as it is, or its
// text saved again as GB18030 or as UTF-16 with a byte order mark, so that
// the parsers see Chinese text through every encoding.
//
// Anything but problems with a message is a finding: a crash, a sanitizer
// report, a question or problem pointing outside the file.

#include "authoring/format_detection.h"
#include "authoring/question_checks.h"
#include "authoring/reader_registry.h"
#include "authoring/source_text.h"
#include "authoring/word_paste_parser.h"
#include "runtime/text_decoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

QByteArray stored(const QByteArray& input) {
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

void expectWithin(const authoring::ParsedSource& parsed, int lineCount) {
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

void checkEachQuestion(const authoring::ParsedSource& parsed) {
    std::vector<authoring::SourceProblem> problems;
    for (const authoring::SourceQuestion& q : parsed.questions)
        authoring::checkQuestion(q, problems);
    for (const authoring::SourceProblem& p : problems) {
        if (p.text.isEmpty())
            finding("a check without a message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const authoring::SourceText text = authoring::decodeSource(stored(input));
    if (!text.readable) {
        if (text.problems.size() != 1 || !text.lines.isEmpty())
            finding("an unreadable file not told in exactly one line");
        return 0;
    }
    if (text.lines.isEmpty() || !text.problems.empty())
        finding("a readable file without lines, or with problems");
    authoring::detectFormat(text.lines);
    const int lineCount = int(text.lines.size());
    std::vector<authoring::ParsedSource> readings;
    for (const authoring::RegisteredReader& reader : authoring::registeredReaders()) {
        if (reader.read)
            readings.push_back(reader.read(text.lines));
    }
    readings.push_back(authoring::parseWordPaste(text.lines));
    for (const authoring::ParsedSource& parsed : readings) {
        expectWithin(parsed, lineCount);
        checkEachQuestion(parsed);
    }
    return 0;
}
