#pragma once

// The text of a paragraph of a .docx as it is put together run by run: plain,
// raised or lowered characters, line breaks kept as '\n'.

#include "question_model.h"

#include <QString>
#include <optional>

namespace authoring {

struct DocxText {
    QString text;
    ScriptRuns scripts;

    void append(const QString& part, std::optional<ScriptRun::Kind> script = std::nullopt);
    // Another text after this one, with its script runs.
    void append(const DocxText& other);
    // The line from `start` to `start + length` with its own script runs.
    ScriptRuns scriptsWithin(int start, int length) const;
};

} // namespace authoring
