// libFuzzer target: arbitrary bytes read as a Moodle XML export, decoded as
// the bank tool decodes a file (as it is, or saved again as GB18030 or
// UTF-16), read by the Moodle XML reader, each question checked. A picture a
// question carries must name its file and lie inside it.

#include "source_invariants.h"

#include "authoring/moodle_xml_reader.h"
#include "authoring/source_text.h"

#include <cstddef>
#include <cstdint>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const authoring::SourceText text = decodedInput(data, size);
    if (!text.readable)
        return 0;
    const int lineCount = int(text.lines.size());
    authoring::isMoodleXml(text.lines);
    const authoring::ParsedSource parsed = authoring::parseMoodleXmlSource(text.lines);
    expectWithin(parsed, lineCount);
    checkEachQuestion(parsed);
    for (const authoring::SourceQuestion& q : parsed.questions) {
        if (!q.pictureBytes.isEmpty() && q.picture.isEmpty())
            finding("a picture carried without its name");
        if (q.pictureLine < 0 || q.pictureLine > lineCount)
            finding("a picture outside the file");
    }
    return 0;
}
