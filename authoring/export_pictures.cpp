/*
 * Drops questions whose exported picture file is missing, then closes the gaps in the numbering. A
 * table from old to new numbers is built while the questions are sorted out, and the problems and
 * notes are then moved to the new numbers with it.
 */
#include "export_pictures.h"

#include "readable_text.h"

#include <QDir>
#include <QFileInfo>

namespace authoring {

namespace {

QString beginning(const SourceQuestion& q) {
    const QString stem = readableStem(q).simplified();
    return stem.size() > 20 ? stem.left(20) + QStringLiteral("…") : stem;
}

// An item with question 0 belongs to no question and stays as it is; one whose question has no new
// number goes with that question.
template <typename Item> void renumber(std::vector<Item>& items, const std::vector<int>& numbers) {
    std::vector<Item> kept;
    for (Item& item : items) {
        const int number = item.question > 0 && size_t(item.question) < numbers.size()
                               ? numbers[size_t(item.question)]
                               : 0;
        if (item.question > 0 && number == 0)
            continue; // of a question left out
        item.question = number;
        kept.push_back(std::move(item));
    }
    items = std::move(kept);
}

} // namespace

void leaveOutMissingExportPictures(ParsedSource& parsed, const QString& baseDir) {
    const QDir base(baseDir);
    // One entry more than there are questions, so old numbers counted from 1 index it directly. Of
    // three questions with the second left out it holds 0, 1, 0, 2.
    std::vector<int> numbers(parsed.questions.size() + 1, 0); // old number → new, 0: left out
    std::vector<SourceQuestion> kept;
    std::vector<SourceProblem> leftOut;
    for (SourceQuestion& q : parsed.questions) {
        if (q.exportedPicture && !QFileInfo(base.filePath(q.picture)).isFile()) {
            leftOut.push_back(
                {0, q.line,
                 QStringLiteral("第 %1 题“%2”没有收入题库：它要的图片 %3 不在题目文件旁边。"
                                "请把图片 %3 放进题目文件所在的文件夹，或者在 Moodle 里改用"
                                "“Moodle XML 格式”导出（它带着图片）。")
                     .arg(q.number)
                     .arg(beginning(q), q.picture)});
            continue;
        }
        // Recorded before q.number is overwritten, since the old number is the index.
        if (q.number > 0 && size_t(q.number) < numbers.size())
            numbers[size_t(q.number)] = int(kept.size()) + 1;
        q.number = int(kept.size()) + 1;
        kept.push_back(std::move(q));
    }
    parsed.questions = std::move(kept);
    if (leftOut.empty())
        return;
    parsed.leftOutQuestions += int(leftOut.size());
    renumber(parsed.problems, numbers);
    renumber(parsed.notes, numbers);
    parsed.notes.insert(parsed.notes.end(), leftOut.begin(), leftOut.end());
}

} // namespace authoring
