/*
 * Words problems and skipped lines for display and settles their order. describeSkipped takes the
 * name of a place from placeText, while describeProblem speaks of lines whatever the source's kind
 * of place.
 */
#include "source_problems.h"

#include <algorithm>

namespace authoring {

// A line of 0 means no place is known; the question number is then left out as well.
QString describeProblem(const SourceProblem& p) {
    if (p.question > 0 && p.line > 0)
        return QStringLiteral("第 %1 题（第 %2 行）：%3").arg(p.question).arg(p.line).arg(p.text);
    if (p.line > 0)
        return QStringLiteral("第 %1 行：%2").arg(p.line).arg(p.text);
    return p.text;
}

QString placeText(const ParsedSource& source, int place, int sheet) {
    switch (source.places) {
    case PlaceKind::Paragraph:
        return QStringLiteral("第 %1 段").arg(place);
    case PlaceKind::Row:
        // An index outside the list of sheets falls back to the plain row wording.
        if (source.sheets.size() > 1 && sheet >= 0 && sheet < source.sheets.size())
            return QStringLiteral("工作表“%1”第 %2 行").arg(source.sheets.at(sheet)).arg(place);
        return QStringLiteral("表格第 %1 行").arg(place);
    case PlaceKind::Line:
        break;
    }
    return QStringLiteral("第 %1 行").arg(place);
}

QString describeSkipped(const SkippedLine& skipped, const ParsedSource& source) {
    const QString place = placeText(source, skipped.line, skipped.sheet);
    if (skipped.question)
        return QStringLiteral("跳过%1的题：%2").arg(place, skipped.text);
    return QStringLiteral("跳过%1（不属于任何题目）：%2").arg(place, skipped.text);
}

// The sheet decides first: row 50 of sheet 0 comes before row 3 of sheet 1. Equal places give
// false.
bool skippedBefore(const SkippedLine& skipped, int sheet, int line) {
    return skipped.sheet < sheet || (skipped.sheet == sheet && skipped.line < line);
}

void sortProblems(std::vector<SourceProblem>& problems) {
    // A stable sort keeps problems of the same line in the order they were found.
    std::stable_sort(
        problems.begin(), problems.end(),
        [](const SourceProblem& a, const SourceProblem& b) { return a.line < b.line; });
}

} // namespace authoring
