/*
 * Turns the question text into a list of questions in one pass over its lines. A ### line with the
 * answer letter closes the question before it and starts the next; the lines after it fill stem,
 * code and choices, in that order. The flags inQuestion and inCode decide how a line is read. The
 * first broken rule throws a SourceError, so the caller gets the full list or nothing.
 */
#include "question_source.h"

namespace {

const QString kLetters = QStringLiteral("ABCD");

[[noreturn]] void fail(int line, const QString& message) {
    throw SourceError(QStringLiteral("第 %1 行：%2").arg(line).arg(message).toStdString());
}

void finish(std::vector<SampleQuestion>& out, SampleQuestion& q, int line) {
    // A missing stem is reported where the question starts, a wrong number of choices where it
    // ends.
    if (q.stem.trimmed().isEmpty())
        fail(q.line, QStringLiteral("题目没有题干"));
    if (q.choices.size() != 4)
        fail(line, QStringLiteral("每道题要有 A 到 D 四个选项"));
    out.push_back(q);
}

} // namespace

std::vector<SampleQuestion> parseQuestionSource(const QString& text) {
    std::vector<SampleQuestion> questions;
    SampleQuestion current;
    bool inQuestion = false;
    bool inCode = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Comes before the tests for # and blank lines, so that a program line such as #include is
        // kept.
        if (inCode) {
            if (line == QLatin1String("~~~"))
                inCode = false;
            else
                current.code << line;
            continue;
        }
        if (line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1String("###")))
            continue;
        if (line.startsWith(QLatin1String("###"))) {
            if (inQuestion)
                finish(questions, current, lineNo);
            current = SampleQuestion();
            current.line = lineNo;
            current.answer = line.mid(3).trimmed();
            // The length test is needed because contains() alone would also accept "BC".
            if (current.answer.size() != 1 || !kLetters.contains(current.answer))
                fail(lineNo, QStringLiteral("答案必须是 A、B、C、D 之一"));
            inQuestion = true;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (!inQuestion)
            fail(lineNo, QStringLiteral("题目之外的文字（题目以 ### 开始）"));
        if (line == QLatin1String("~~~")) {
            if (!current.choices.isEmpty())
                fail(lineNo, QStringLiteral("代码在选项之后"));
            inCode = true;
            continue;
        }
        const int choice = int(current.choices.size());
        // With one choice read, only a line starting with "B. " is taken; choice < 4 keeps at() in
        // range.
        if (choice < 4 && line.startsWith(kLetters.at(choice) + QStringLiteral(". "))) {
            current.choices << line.mid(3);
            continue;
        }
        if (!current.choices.isEmpty())
            fail(lineNo, QStringLiteral("这里应是选项 %1").arg(kLetters.at(qMin(choice, 3))));
        if (!current.code.isEmpty())
            fail(lineNo, QStringLiteral("代码之后还有题干文字"));
        current.stem += (current.stem.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    if (inCode)
        fail(int(lines.size()), QStringLiteral("代码没有以 ~~~ 结束"));
    if (inQuestion)
        finish(questions, current, int(lines.size()));
    return questions;
}
