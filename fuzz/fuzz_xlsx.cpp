// libFuzzer target: arbitrary bytes read as a teacher's .xlsx. The first byte
// picks what the rest is: the whole file as it is (even), or the parts of a
// workbook of one sheet that this target zips itself (odd): the worksheet,
// then the shared strings and the styles, separated by two zero bytes, so
// that the XML reading is reached past the zip's checks.
//
// Anything but problems with a message is a finding: a crash, a sanitizer
// report, questions out of order or a problem without words.

#include "package_parts.h"

#include "authoring/xlsx_reader.h"
#include "tests/packages/workbook.h"

#include <cstddef>
#include <cstdint>

using namespace fuzzing;

namespace {

QByteArray workbook(const std::vector<QByteArray>& parts) {
    return testpackages::workbookOf(parts[0], parts[1], parts[2]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = packageInput(data, size, 3, workbook);
    const authoring::ParsedSource parsed = authoring::parseXlsxSource(bytes);
    expectPackageReading(parsed);
    for (const authoring::SourceQuestion& q : parsed.questions) {
        if (q.line < 1 || q.sheet < 0 || (q.sheet > 0 && q.sheet >= parsed.sheets.size()))
            finding("a question outside the workbook");
        if (q.options.size() > 6)
            finding("more options than the sheet has columns for");
    }
    for (const authoring::SkippedLine& s : parsed.skipped) {
        if (s.line < 1 || s.text.isEmpty())
            finding("a skipped row without its place or its words");
    }
    return 0;
}
