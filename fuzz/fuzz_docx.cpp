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

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryFile>
#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

void addPart(zipFile zip, const char* name, const QByteArray& bytes) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        finding("the scratch zip cannot be written");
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
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/fuzz_docx_XXXXXX.docx"));
    if (!file.open())
        finding("no scratch file");
    file.close();
    zipFile zip = zipOpen(QFile::encodeName(file.fileName()).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        finding("the scratch zip cannot be opened");
    addPart(zip, "word/document.xml", document);
    if (!numbering.isEmpty())
        addPart(zip, "word/numbering.xml", numbering);
    if (!styles.isEmpty())
        addPart(zip, "word/styles.xml", styles);
    zipClose(zip, nullptr);
    file.open();
    return file.readAll();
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
