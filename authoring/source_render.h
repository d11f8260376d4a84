#pragma once

// From a question source to finished pictures: read, recognise the form,
// parse, check, lay out, draw, and the proof sheets.

#include "reader_registry.h"

#include "questionbank/exam_size.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace authoring {

struct RenderedQuestion {
    int number = 0;
    int line = 0;
    QString answer; // "A" ... "D"
    QByteArray png; // 754 × 320
};

struct RenderedSource {
    std::optional<SourceFormat> format;
    bool formatRecognised = false; // taken from the content, not given
    std::vector<RenderedQuestion> questions;
    std::vector<QByteArray> proofPages; // PNG files
    // Every problem found, in source order; when there is any, nothing is drawn.
    std::vector<SourceProblem> problems;
    QStringList warnings;
    std::vector<SkippedLine> skipped; // lines of the source left out, in order

    bool ok() const { return problems.empty(); }
};

// Called after each question drawn, with the questions drawn so far and in all.
using RenderProgress = std::function<void(int drawn, int total)>;

// Renders the source file at `path`; a teacher's picture is named relative to
// its folder. `format` empty: recognised from the content. Needs a
// QGuiApplication.
RenderedSource renderSourceFile(const QString& path, std::optional<SourceFormat> format,
                                const RenderProgress& progress = {});

// The same for source bytes, with pictures named relative to `baseDir`.
RenderedSource renderSource(const QByteArray& bytes, const QString& baseDir,
                            std::optional<SourceFormat> format,
                            const RenderProgress& progress = {});

// "第 3 题（第 17 行）：…", "第 17 行：…", or the text alone.
QString describeProblem(const SourceProblem& problem);

} // namespace authoring
