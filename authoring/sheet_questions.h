#pragma once

// A sheet of questions, one a row, whatever file the rows come from (CSV
// today): the header row found by its words, its columns, and the questions
// of the rows below it.
//
//   题目 / 题干 / 试题内容         the stem; line breaks in the cell are kept
//   选项A … 选项D, or A … D      the options
//   答案 / 正确答案 / 参考答案     the answer letter
//   题型 (optional)              rows of another type than 单选 are left out
// Any other column (解析, 分值, …) is not read.

#include "csv_rows.h"
#include "question_model.h"

#include <vector>

namespace authoring {

// Whether `cells` are a header row: a stem column, an answer column and an
// option A column.
bool isSheetHeader(const QStringList& cells);

// The questions of the rows after the header row, each at the place of its
// row (SheetRow::line); rows before it are left out as a title. No header
// row is one problem.
ParsedSource sheetQuestions(const std::vector<SheetRow>& rows);

} // namespace authoring
