#pragma once

// From a question source to finished pictures: the file read by its reader
// (source_reading.h), then its questions drawn (question_pictures.h).

#include "question_pictures.h"
#include "reader_registry.h"
#include "source_problems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace authoring {

struct RenderedSource {
    std::optional<SourceFormat> format;
    bool formatRecognised = false; // taken from the content, not given
    std::vector<RenderedQuestion> questions;
    std::vector<QByteArray> proofPages; // PNG files
    // Every problem found, in source order; when there is any, nothing is drawn.
    std::vector<SourceProblem> problems;
    QStringList warnings;
    std::vector<SkippedLine> skipped; // lines of the source left out, in order
    int leftOutQuestions = 0;         // questions read, then left out with a warning

    bool ok() const { return problems.empty(); }
};

// Renders the source file at `path`; a teacher's picture is named relative to
// its folder. `format` empty: recognised from the content. Needs a
// QGuiApplication.
RenderedSource renderSourceFile(const QString& path, std::optional<SourceFormat> format,
                                const RenderProgress& progress = {});

// The same for source bytes, with pictures named relative to `baseDir`;
// `fileName`, when known, names an old Office file's kind.
RenderedSource renderSource(const QByteArray& bytes, const QString& baseDir,
                            std::optional<SourceFormat> format, const RenderProgress& progress = {},
                            const QString& fileName = QString());

} // namespace authoring
