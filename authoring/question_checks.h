#pragma once

#include "question_source.h"

namespace authoring {

// What a question must have whatever its source form: a stem, exactly four
// options and an answer A–D that names one of them. Appends one problem per
// fault found.
void checkQuestion(const SourceQuestion& question, std::vector<SourceProblem>& problems);

} // namespace authoring
