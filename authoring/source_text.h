#pragma once

#include "question_model.h"

#include <QByteArray>
#include <QStringList>

namespace authoring {

// The lines of a source file as Windows editors save it: UTF-8 with or
// without a byte order mark, UTF-16 with one, or GBK/GB18030 (Notepad's
// "ANSI" on a Chinese Windows); CRLF, LF or CR line ends. Line i of the file
// is lines[i - 1].
struct SourceText {
    QStringList lines;
    std::vector<SourceProblem> problems;
    // False when the file is no question source at all (empty, a document of
    // another kind, text in no encoding we read): one problem says why and
    // there are no lines.
    bool readable = true;
};

// `fileName` (when known) names an old Office file's kind (not_a_question_file.h).
SourceText decodeSource(const QByteArray& bytes, const QString& fileName = QString());

} // namespace authoring
