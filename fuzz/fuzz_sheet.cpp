// libFuzzer target: arbitrary bytes read as a sheet saved as CSV, the way the
// bank tool reads one: decoded (as it is, or saved again as GB18030 or
// UTF-16), its header row looked for, its rows tokenized under each separator
// and read as questions, each question checked.

#include "source_invariants.h"

#include "authoring/csv_reader.h"
#include "authoring/csv_rows.h"
#include "authoring/source_text.h"

#include <cstddef>
#include <cstdint>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const authoring::SourceText text = decodedInput(data, size);
    if (!text.readable)
        return 0;
    const int lineCount = int(text.lines.size());
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        int last = 0;
        for (const authoring::SheetRow& row : authoring::csvRows(text.lines, separator).rows) {
            if (row.line <= last || row.line > lineCount || row.cells.isEmpty())
                finding("a row out of order, outside the file or without a cell");
            last = row.line;
        }
    }
    authoring::isCsvSheet(text.lines);
    const authoring::ParsedSource parsed = authoring::parseCsvSource(text.lines);
    expectWithin(parsed, lineCount);
    checkEachQuestion(parsed);
    return 0;
}
