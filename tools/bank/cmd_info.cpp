/*
 * Shows the question count, group, version and practice progress of a bank, as text or as one JSON
 * object. runInfo reads the three sources independently into a JSON object whose values start as
 * null, then prints from that object in either form. A part that cannot be read keeps its null and
 * adds a problem, which goes to the error output and turns the exit code into ExitProblem.
 */
#include "bank_contents.h"
#include "commands.h"
#include "console.h"
#include "json_output.h"
#include "password_source.h"
#include "picture_info.h"
#include "picture_problems.h"

#include "tool_error.h"

#include "questionbank/bank_schema.h"

#include <QJsonObject>

namespace bank {

namespace {

QJsonValue jsonText(const jet::Value& v) {
    return v.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.asText());
}

// Gives a JSON number whether the column holds an integer or text. The text "12" becomes 12, while
// "12.5" or "abc" does not convert and becomes null, the same as an absent value.
QJsonValue jsonInteger(const jet::Value& v) {
    if (v.kind() == jet::Value::Kind::Integer)
        return QJsonValue(v.toInteger());
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    bool ok = false;
    const qint64 n = v.asText().toLongLong(&ok);
    return ok ? QJsonValue(n) : QJsonValue(QJsonValue::Null);
}

int runInfo(const ParsedArguments& args) {
    const QString path = args.positional.at(0);
    const auto db = openBank(path, jet::Database::Mode::ReadOnly,
                             resolvePassword(args.value(QStringLiteral("--password-file")), path));
    QStringList problems;
    // All four keys exist from the start, so the output has the same shape whichever reads fail
    // below.
    QJsonObject json{{QStringLiteral("questions"), QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("group"), QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("version"), QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("progress"), QJsonValue(QJsonValue::Null)}};
    OleWrappedCount wrapped;
    // Each read has its own try block, so a damaged question table does not hide the version or
    // the progress. Only ToolError is handled this way; other exceptions leave runInfo.
    try {
        const std::vector<Question> questions = readQuestions(*db);
        // Set before the pictures are inspected, so the count does not depend on what they
        // contain.
        json[QStringLiteral("questions")] = qint64(questions.size());
        for (const Question& q : questions)
            wrapped.add(inspectPicture(q.picture, PngJudgement::Header));
    } catch (const ToolError& e) {
        problems << e.text();
    }
    try {
        const VersionLine version = readVersion(*db);
        // Both values come from the same VersionLine, so they are either both read or both left
        // null.
        json[QStringLiteral("group")] = jsonText(version.group);
        json[QStringLiteral("version")] = jsonText(version.version);
    } catch (const ToolError& e) {
        problems << e.text();
    }
    try {
        json[QStringLiteral("progress")] = jsonInteger(readProgress(*db).completeNum);
    } catch (const ToolError& e) {
        problems << e.text();
    }

    if (args.has(QStringLiteral("--json"))) {
        // QJsonObject keeps its keys sorted by name, which would put group first. Copying the
        // values into an OrderedObject fixes the order as questions, group, version, progress.
        writeOut(toJson(OrderedObject{
                     {QStringLiteral("questions"), json.value(QLatin1String("questions"))},
                     {QStringLiteral("group"), json.value(QLatin1String("group"))},
                     {QStringLiteral("version"), json.value(QLatin1String("version"))},
                     {QStringLiteral("progress"), json.value(QLatin1String("progress"))}}) +
                 '\n');
    } else {
        // Only null is shown as (无). A progress of 0 prints as 0, and an empty text prints as
        // nothing after the label.
        auto shown = [&](const char* key) {
            const QJsonValue v = json.value(QLatin1String(key));
            if (v.isNull())
                return QStringLiteral("(无)");
            // The numbers pass through double and are cast back to an integer, so 120 prints
            // without a decimal part.
            return v.isString() ? v.toString() : QString::number(qint64(v.toDouble()));
        };
        printOut(QStringLiteral("题目数量: %1").arg(shown("questions")));
        printOut(QStringLiteral("组别: %1").arg(shown("group")));
        printOut(QStringLiteral("版本: %1").arg(shown("version")));
        printOut(QStringLiteral("练习进度: %1").arg(shown("progress")));
    }
    // Problems and advice go to the error output, which leaves the JSON on the standard output
    // parseable.
    for (const QString& p : problems)
        printErr(p);
    for (const QString& line : oleWrappedAdvice(wrapped, path, true))
        printErr(line);
    // The advice on wrapped pictures does not affect the exit code; only failed reads do.
    return problems.isEmpty() ? ExitOk : ExitProblem;
}

} // namespace

Command infoCommand() {
    Command c;
    c.name = QStringLiteral("info");
    c.syntax.valueOptions = {QStringLiteral("--password-file")};
    c.syntax.flags = {QStringLiteral("--json")};
    c.syntax.minPositional = c.syntax.maxPositional = 1;
    c.usage = QStringLiteral("chengxiu-bank info BANK [--json] [--password-file F]");
    // Both table names go in through one arg() call, which fills the two marks in a single pass,
    // so a name is not itself searched for marks.
    c.help = QStringLiteral("显示题库的题目数量、组别、版本（%1 中 VerID 最小的一行）和\n"
                            "练习进度（%2 中 userid 最小的一行的 CompleteNum）。有用 Access“插入\n"
                            "对象”放进去、外面包着 OLE 数据的图片时，说明有几道和怎样修补。\n"
                            "\n"
                            "  --json    以 JSON 输出：{\"questions\": N, \"group\": \"...\", "
                            "\"version\": \"...\",\n"
                            "            \"progress\": N}，没有值时为 null。\n")
                 .arg(questionbank::versionTable().name, questionbank::progressTable().name) +
             passwordHelp();
    c.run = runInfo;
    return c;
}

} // namespace bank
