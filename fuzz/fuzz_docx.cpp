// libFuzzer target: arbitrary bytes read as a teacher's .docx. The first byte
// picks what the rest is: the whole file as it is (even), or the XML parts
// of a package that this target zips itself (odd): word/document.xml, then
// word/numbering.xml and word/styles.xml, separated by two zero bytes, so
// that the XML reading is reached past the zip's checks.
//
// Anything but problems with a message is a finding: a crash, a sanitizer
// report, questions out of order or a problem without words.

#include "package_parts.h"

#include "authoring/docx_reader.h"
#include "tests/packages/zip_writer.h"

#include <cstddef>
#include <cstdint>

using namespace fuzzing;

namespace {

QByteArray package(const std::vector<QByteArray>& parts) {
    std::vector<testpackages::ZipEntry> entries = {{"word/document.xml", parts[0]}};
    if (!parts[1].isEmpty())
        entries.push_back({"word/numbering.xml", parts[1]});
    if (!parts[2].isEmpty())
        entries.push_back({"word/styles.xml", parts[2]});
    return testpackages::zipOf(entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = packageInput(data, size, 3, package);
    const authoring::ParsedSource parsed = authoring::parseDocxSource(bytes);
    expectPackageReading(parsed);
    int lastSkipped = 0;
    for (const authoring::SkippedLine& s : parsed.skipped) {
        if (s.line <= lastSkipped)
            finding("skipped paragraphs out of order");
        lastSkipped = s.line;
    }
    return 0;
}
