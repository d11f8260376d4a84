#pragma once

#include "question_source.h"

#include <QByteArray>
#include <QStringList>

namespace authoring {

// The lines of a source file: UTF-8 with or without a byte order mark, LF or
// CRLF line ends. Line i of the file is lines[i - 1]. Bytes that are not
// UTF-8 become one problem per line that holds them.
struct SourceText {
    QStringList lines;
    std::vector<SourceProblem> problems;
};

SourceText decodeSource(const QByteArray& bytes);

} // namespace authoring
