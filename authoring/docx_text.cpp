/*
 * Builds a paragraph's text while keeping its script runs as offsets into that text, and cuts the
 * runs of a single line back out.
 */
#include "docx_text.h"

#include <algorithm>

namespace authoring {

void DocxText::append(const QString& part, std::optional<ScriptRun::Kind> script) {
    if (part.isEmpty())
        return;
    if (script) {
        // A run split in two by the office suite stays one run.
        if (!scripts.empty() && scripts.back().kind == *script &&
            scripts.back().start + scripts.back().length == text.size())
            scripts.back().length += part.size();
        else
            scripts.push_back({*script, int(text.size()), int(part.size())});
    }
    text += part;
}

void DocxText::append(const DocxText& other) {
    for (ScriptRun run : other.scripts) {
        // Shifted before the text grows: a run at 1 appended to a text of 5 characters starts at
        // 6.
        run.start += int(text.size());
        scripts.push_back(run);
    }
    text += other.text;
}

ScriptRuns DocxText::scriptsWithin(int start, int length) const {
    ScriptRuns out;
    for (const ScriptRun& run : scripts) {
        // Keeps the overlap, counted from the line's start: a run over 2 to 6 cut to a line over 4
        // to 9 becomes start 0, length 2.
        const int from = std::max(run.start, start);
        const int to = std::min(run.start + run.length, start + length);
        if (from < to)
            out.push_back({run.kind, from - start, to - from});
    }
    return out;
}

} // namespace authoring
