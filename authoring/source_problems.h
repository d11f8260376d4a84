#pragma once

// How the problems and the skipped lines of a source are told to a teacher.

#include "question_model.h"

#include <QString>
#include <vector>

namespace authoring {

// "第 3 题（第 17 行）：…", "第 17 行：…", or the text alone.
QString describeProblem(const SourceProblem& problem);

// Where `place` is as a teacher finds it: "第 3 行" of a text file, "第 3 段"
// of a document, "表格第 3 行" of a sheet, "工作表“第二部分”第 3 行" on a
// workbook's sheet `sheet` when it has several.
QString placeText(const ParsedSource& source, int place, int sheet = 0);

// "跳过第 2 行（不属于任何题目）：一、单项选择题", or for a question left out
// "跳过表格第 5 行的题：题型是“多选”……".
QString describeSkipped(const SkippedLine& skipped, const ParsedSource& source);

// Whether `skipped` comes before the question at `line` of sheet `sheet` in the file.
bool skippedBefore(const SkippedLine& skipped, int sheet, int line);

// The problems sorted by line, those without a line first.
void sortProblems(std::vector<SourceProblem>& problems);

} // namespace authoring
