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

#include "source_invariants.h"

#include "authoring/format_detection.h"
#include "authoring/reader_registry.h"
#include "authoring/source_text.h"
#include "authoring/word_paste_parser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const authoring::SourceText text = decodedInput(data, size);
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
