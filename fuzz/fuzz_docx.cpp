// libFuzzer target: arbitrary bytes read as a teacher's .docx. The first byte
// picks what the rest is: the whole file as it is (even), or the XML parts
// of a package that this target zips itself (odd): word/document.xml, then
// word/numbering.xml and word/styles.xml, separated by two zero bytes, so
// that the XML reading is reached past the zip's checks.
//
// Anything but problems with a message is a finding: a crash, a sanitizer
// report, questions out of order or a problem without words.

#include "authoring/docx_reader.h"
#include "authoring/question_checks.h"

#include "tests/packages/zip_writer.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

QByteArray package(const QByteArray& rest) {
    const QList<QByteArray> parts = rest.split('\0');
    QByteArray document, numbering, styles;
    int filled = 0;
    for (const QByteArray& part : parts) {
        if (part.isEmpty() && filled < 2) {
            ++filled; // two zero bytes: the next part
            continue;
        }
        QByteArray& into = filled == 0 ? document : filled == 1 ? numbering : styles;
        if (!into.isEmpty())
            into += '\0';
        into += part;
    }
    std::vector<testpackages::ZipEntry> entries = {{"word/document.xml", document}};
    if (!numbering.isEmpty())
        entries.push_back({"word/numbering.xml", numbering});
    if (!styles.isEmpty())
        entries.push_back({"word/styles.xml", styles});
    try {
        return testpackages::zipOf(entries);
    } catch (const std::runtime_error&) {
        finding("the scratch zip cannot be written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest = QByteArray(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const QByteArray bytes = (data[0] & 1) ? package(rest) : rest;
    const authoring::ParsedSource parsed = authoring::parseDocxSource(bytes);
    int number = 0;
    for (const authoring::SourceQuestion& q : parsed.questions) {
        if (q.number != ++number)
            finding("questions not numbered 1, 2, 3, ...");
        if (q.line < 0 || q.answerLine < 0)
            finding("a question before the document");
    }
    std::vector<authoring::SourceProblem> problems = parsed.problems;
    for (const authoring::SourceQuestion& q : parsed.questions)
        authoring::checkQuestion(q, problems);
    for (const authoring::SourceProblem& p : problems) {
        if (p.text.isEmpty())
            finding("a problem without a message");
        if (p.line < 0 || p.question < 0 || p.question > number)
            finding("a problem outside the document");
    }
    int lastSkipped = 0;
    for (const authoring::SkippedLine& s : parsed.skipped) {
        if (s.line <= lastSkipped)
            finding("skipped paragraphs out of order");
        lastSkipped = s.line;
    }
    return 0;
}
