#pragma once

#include "question_model.h"

#include <QStringList>

namespace authoring {

// What a question must have whatever its source form: a stem, exactly four
// options (two for a true-or-false one) and an answer A–D that names one of them. Appends one
// problem per fault found.
void checkQuestion(const SourceQuestion& question, std::vector<SourceProblem>& problems);

// One warning for each question with the same stem and options as an earlier
// one, naming both.
QStringList duplicateWarnings(const std::vector<SourceQuestion>& questions);

// One warning for each question whose stem points at a figure ("如图", "下图",
// "如下图所示", "见图") while the file gives it no picture.
QStringList missingFigureWarnings(const std::vector<SourceQuestion>& questions);

} // namespace authoring
