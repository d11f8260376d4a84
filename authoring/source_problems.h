#pragma once

// How the problems and the skipped lines of a source are told to a teacher.

#include "question_model.h"

#include <QString>
#include <vector>

namespace authoring {

// "第 3 题（第 17 行）：…", "第 17 行：…", or the text alone.
QString describeProblem(const SourceProblem& problem);

// "跳过第 2 行（不属于任何题目）：一、单项选择题".
QString describeSkipped(const SkippedLine& skipped);

// The problems sorted by line, those without a line first.
void sortProblems(std::vector<SourceProblem>& problems);

} // namespace authoring
