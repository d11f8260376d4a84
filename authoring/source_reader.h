#pragma once

// What a reader is: one kind of question file turned into the question model.
//
// Today's readers read text: each is given the file's lines as source_text.h
// decodes them (line i of the file is lines[i - 1]) and gives back its
// questions in file order, each with the places in the file it came from,
// the problems of its own form and the lines it left out on purpose. What
// every question must have whatever its form (question_checks.h) is checked
// after it, the same for all; drawing is no reader's business.
//
// A reader of a package (.docx, .xlsx) is given the file's bytes instead: its
// registry entry names a function of the bytes, chosen by the file's kind
// before any text is decoded (format_detection.h).

#include "question_model.h"

#include <QStringList>

namespace authoring {

using TextReader = ParsedSource (*)(const QStringList& lines);
using PackageReader = ParsedSource (*)(const QByteArray& bytes);

} // namespace authoring
