/*
 * Reads a question source file and shows what was understood, without drawing pictures. runParse
 * gets everything from one ReadSource and prints it as a JSON array or as a listing in which
 * questions and skipped lines are merged in source order. Warnings and problems follow on the
 * error output, and the run fails only after all of that has been printed, so a faulty source can
 * still be inspected.
 */
#include "commands.h"
#include "console.h"
#include "json_output.h"
#include "source_rendering.h"
#include "tool_error.h"

#include "authoring/question_model.h"
#include "authoring/readable_text.h"
#include "authoring/reader_registry.h"
#include "authoring/source_problems.h"
#include "authoring/source_reading.h"

#include <QDir>
#include <QJsonArray>
#include <climits>

namespace bank {

namespace {

QJsonArray optionsJson(const authoring::SourceQuestion& q) {
    QJsonArray options;
    // The index is passed on, not the option text, because readableOption looks the option up in
    // its question.
    for (int i = 0; i < q.options.size(); ++i)
        options.append(authoring::readableOption(q, i));
    return options;
}

// What the numbers of "line" count: "line", "paragraph" or "row".
QString placeName(authoring::PlaceKind places) {
    // There is no default case: Line leaves the switch and shares the final return, which also
    // covers a value outside the enumerators.
    switch (places) {
    case authoring::PlaceKind::Paragraph:
        return QStringLiteral("paragraph");
    case authoring::PlaceKind::Row:
        return QStringLiteral("row");
    case authoring::PlaceKind::Line:
        break;
    }
    return QStringLiteral("line");
}

// The first six keys are present for each question. The sheet and picture keys are added only when
// they say something, so a reader of the JSON must treat them as optional.
QByteArray questionsJson(const authoring::ParsedSource& parsed) {
    std::vector<OrderedObject> array;
    for (const authoring::SourceQuestion& q : parsed.questions) {
        OrderedObject object = {{QStringLiteral("number"), q.number},
                                {QStringLiteral("line"), q.line},
                                {QStringLiteral("place"), placeName(parsed.places)},
                                {QStringLiteral("stem"), authoring::readableStem(q)},
                                {QStringLiteral("options"), optionsJson(q)},
                                {QStringLiteral("answer"), q.answer}};
        // With a single sheet its name would be the same on each question. The value() call gives
        // an empty text, not a failure, if the index is out of range.
        if (parsed.sheets.size() > 1)
            object.push_back({QStringLiteral("sheet"), parsed.sheets.value(q.sheet)});
        if (!q.picture.isEmpty())
            object.push_back({QStringLiteral("picture"), q.picture});
        array.push_back(object);
    }
    return toJson(array);
}

QString skippedText(const authoring::ParsedSource& parsed, const authoring::SkippedLine& skipped) {
    return QStringLiteral("%1：%2").arg(authoring::placeText(parsed, skipped.line, skipped.sheet),
                                        skipped.text);
}

// Questions and skipped lines in source order, as a teacher reads them.
void printListing(const authoring::ReadSource& read) {
    const authoring::ParsedSource& parsed = read.parsed;
    // The position in the skipped list is shared by all calls of the lambda and only moves
    // forward, so no skipped line is printed twice.
    size_t skipped = 0;
    auto printSkippedBefore = [&](int sheet, int line) {
        for (; skipped < parsed.skipped.size() &&
               authoring::skippedBefore(parsed.skipped[skipped], sheet, line);
             ++skipped)
            printOut(QStringLiteral("（跳过）") + skippedText(parsed, parsed.skipped[skipped]));
    };
    for (const authoring::SourceQuestion& q : parsed.questions) {
        printSkippedBefore(q.sheet, q.line);
        printOut(QStringLiteral("第 %1 题（%2）")
                     .arg(q.number)
                     .arg(authoring::placeText(parsed, q.line, q.sheet)));
        // A stem can have several lines, such as program code. Only the first gets the label; the
        // others are indented to stand below its text.
        const QStringList stem = authoring::readableStem(q).split(QLatin1Char('\n'));
        for (int i = 0; i < stem.size(); ++i)
            printOut((i == 0 ? QStringLiteral("  题干：") : QStringLiteral("        ")) +
                     stem.at(i));
        for (int i = 0; i < q.options.size(); ++i)
            printOut(QStringLiteral("  %1. %2")
                         .arg(authoring::optionLetter(i), authoring::readableOption(q, i)));
        // Empty pictureBytes means that the source only names a picture file; otherwise the bytes
        // came with the source itself.
        if (!q.picture.isEmpty())
            printOut(QStringLiteral("  图片：%1%2")
                         .arg(q.picture, q.pictureBytes.isEmpty()
                                             ? QStringLiteral("（题目文件旁边的文件）")
                                             : QStringLiteral("（题目文件里带的）")));
        printOut(QStringLiteral("  答案：%1")
                     .arg(q.answer.isEmpty() ? QStringLiteral("（没有）") : q.answer));
        printOut(QString());
    }
    // The largest sheet and line flush the skipped lines after the last question. Without this
    // call they would be counted below but not shown.
    printSkippedBefore(INT_MAX, INT_MAX);
    printOut(QStringLiteral("共 %1 道题，跳过 %2 行。")
                 .arg(parsed.questions.size())
                 .arg(parsed.skipped.size()));
}

int runParse(const ParsedArguments& args) {
    const QString source = args.positional.at(0);
    // Not const, because the problems inside it are sorted in place further down.
    authoring::ReadSource read = authoring::readSourceFile(source, formatOption(args));
    const bool json = args.has(QStringLiteral("--json"));
    if (json) {
        // The standard output holds just the array in this mode, so the skipped lines go to the
        // error output instead of into a listing.
        writeOut(questionsJson(read.parsed));
        for (const authoring::SkippedLine& skipped : read.parsed.skipped)
            printErr(QStringLiteral("跳过") + skippedText(read.parsed, skipped));
    } else {
        // The format is optional and is dereferenced only once it is known to be set.
        if (read.format)
            printOut(QStringLiteral("题目文件格式：%1（%2）。")
                         .arg(authoring::readerFor(*read.format).title,
                              read.formatRecognised ? QStringLiteral("按内容识别")
                                                    : QStringLiteral("由 --format 指定")));
        // A source that gave neither questions nor skipped lines gets no listing, and so no line
        // of zero totals; its warnings and problems still follow.
        if (!read.parsed.questions.empty() || !read.parsed.skipped.empty())
            printListing(read);
    }
    for (const QString& warning : read.warnings)
        printErr(warning);
    // Must come before the loop, which prints the problems in the order in which they lie.
    authoring::sortProblems(read.parsed.problems);
    for (const authoring::SourceProblem& problem : read.parsed.problems)
        printErr(authoring::describeProblem(problem));
    // Thrown last, so the listing and each single problem are already out and this message only
    // adds the total.
    if (!read.parsed.problems.empty())
        throw ToolError(QStringLiteral("%1 里有 %2 个问题。")
                            .arg(QDir::toNativeSeparators(source))
                            .arg(read.parsed.problems.size()));
    return ExitOk;
}

} // namespace

Command parseCommand() {
    Command c;
    c.name = QStringLiteral("parse");
    c.syntax.valueOptions = {QStringLiteral("--format")};
    c.syntax.flags = {QStringLiteral("--json")};
    c.syntax.minPositional = c.syntax.maxPositional = 1;
    // The names come from the reader registry, joined with a bar, so the usage line follows the
    // registered readers.
    c.usage = QStringLiteral("chengxiu-bank parse SOURCE [--format %1] [--json]")
                  .arg(authoring::readerNames().join(QLatin1Char('|')));
    // No arg() call is made on this text, so percent signs in it or in the shared format help need
    // no care.
    c.help =
        QStringLiteral(
            "读题目文件 SOURCE，不画图，列出工具读懂的内容：每道题的题号、在文件里\n"
            "开始的行、题干（下标和上标尽量写成 Unicode 字符，如 log₂1024、2¹⁰；\n"
            "没有对应字符时写成 _(…) 或 ^(…)）、四个选项和答案，以及跳过的行。\n"
            "题目里 \"图片：\" 写的图片文件找不到或读不出时，和 render 一样是问题。\n"
            "发现的问题各占一行写到标准错误，退出码为 1。\n"
            "\n"
            "  --json    以 JSON 数组输出，每题一个对象，键为 number、line（题目在文件\n"
            "            里开始的地方）、place（line 的单位：文本文件的行 line、文档的段\n"
            "            paragraph、表格的行 row）、stem（各行以 \\n 连接）、options（四个\n"
            "            字符串，判断题两个）、answer，有图片的题还有 picture（图片的文件名，\n"
            "            或文件里带的图片的名字），有几个工作表的 .xlsx 里的题还有 sheet\n"
            "            （题所在的工作表）；跳过的行这时写到标准错误。\n"
            "\n") +
        sourceFormatHelp();
    c.run = runParse;
    return c;
}

} // namespace bank
