#pragma once

// A question source read and checked, without drawing: what `parse` shows
// and what rendering starts from.

#include "reader_registry.h"
#include "source_problems.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace authoring {

struct ReadSource {
    std::optional<SourceFormat> format;
    bool formatRecognised = false; // taken from the content, not given
    // The questions, the skipped lines, and every problem of the text, the
    // form and each question (source order is not yet restored).
    ParsedSource parsed;
    QStringList warnings; // questions written twice
};

// Decodes the source, recognises its form when `format` is empty
// (format_detection.h), reads it with that form's reader (reader_registry.h),
// straightens the punctuation of its code (code_punctuation.h) and checks
// each question.
// A question whose exported picture is not in `baseDir` is left out
// (export_pictures.h); `baseDir` empty: no folder is known, none is.
// `fileName`, when known, names an old Office file's kind.
ReadSource readSource(const QByteArray& bytes, std::optional<SourceFormat> format,
                      const QString& baseDir = QString(), const QString& fileName = QString());
// The same for the file at `path`; a file that cannot be read is a problem,
// and so is a picture a question names that is missing or no picture the
// tool reads (named relative to the file's folder).
ReadSource readSourceFile(const QString& path, std::optional<SourceFormat> format);

} // namespace authoring
