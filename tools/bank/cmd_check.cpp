#include "answer_rule.h"
#include "bank_contents.h"
#include "commands.h"
#include "console.h"
#include "key_check.h"
#include "password_source.h"
#include "picture_info.h"
#include "picture_problems.h"

#include "tool_error.h"

#include "database/jet/error.h"
#include "database/jet/integer_columns.h"
#include "questionbank/bank_schema.h"
#include "questionbank/exam_size.h"

#include <QSet>

namespace bank {

namespace {

// Tables and columns; returns false when the questions cannot be read.
bool checkStructure(const jet::Database& db, QStringList& problems) {
    const questionbank::TableSchema* const schemas[] = {&questionbank::questionTable(),
                                                        &questionbank::versionTable(),
                                                        &questionbank::progressTable()};
    bool questionsReadable = true;
    for (const questionbank::TableSchema* schema : schemas) {
        const QString& name = schema->name;
        const bool isQuestions = schema == &questionbank::questionTable();
        if (!hasTable(db, name)) {
            problems << QStringLiteral("缺少表 %1。").arg(name);
            questionsReadable = questionsReadable && !isQuestions;
            continue;
        }
        jet::Table t;
        try {
            t = db.readTable(name);
        } catch (const jet::Error& e) {
            problems << QStringLiteral("无法读取表 %1：%2").arg(name, QString::fromUtf8(e.what()));
            questionsReadable = questionsReadable && !isQuestions;
            continue;
        }
        for (const jet::ColumnDefinition& column : schema->columns) {
            if (t.columnIndex(column.name) < 0) {
                problems << QStringLiteral("表 %1 缺少列 %2。").arg(name, column.name);
                questionsReadable = questionsReadable && !isQuestions;
            }
        }
        const QString completeNumName = QString::fromLatin1(questionbank::column::completeNum);
        const int completeNum = t.columnIndex(completeNumName);
        if (schema == &questionbank::progressTable() && completeNum >= 0 &&
            !jet::isIntegerColumn(t.columns[size_t(completeNum)].type))
            problems << QStringLiteral("表 %1 的列 %2 不是整数列，程序无法保存练习进度。")
                            .arg(name, completeNumName);
    }
    return questionsReadable;
}

void checkQuestions(const std::vector<Question>& questions, QStringList& problems,
                    OleWrappedCount& wrapped) {
    if (int(questions.size()) < questionbank::kExamSize)
        problems << QStringLiteral("只有 %1 道题；模拟考试要抽 %2 道，至少需要 %2 道题。")
                        .arg(questions.size())
                        .arg(questionbank::kExamSize);
    QSet<QString> seenSn;
    for (const Question& q : questions) {
        const QString at =
            QStringLiteral("第 %1 题 (sn=%2)：").arg(q.number).arg(displayText(q.sn));
        if (q.sn.isNull())
            problems << at + QStringLiteral("sn 是空值，题目顺序不确定。");
        else if (seenSn.contains(q.sn.asText()))
            problems << at + QStringLiteral("sn 与前一题重复，题目顺序不确定。");
        seenSn.insert(q.sn.asText());

        const PictureInfo pic = inspectPicture(q.picture, PngJudgement::FullDecode);
        wrapped.add(pic);
        const QString picture = pictureProblem(pic);
        if (!picture.isEmpty())
            problems << at + picture;
        const QString answer = answerProblem(
            q.answer.isNull() ? std::nullopt : std::optional<QString>(q.answer.asText()));
        if (!answer.isEmpty())
            problems << at + answer;
    }
}

int runCheck(const ParsedArguments& args) {
    const QString path = args.positional.at(0);
    const auto db = openBank(path, jet::Database::Mode::ReadOnly,
                             resolvePassword(args.value(QStringLiteral("--password-file")), path));
    QStringList problems;
    int count = -1;
    OleWrappedCount wrapped;
    if (checkStructure(*db, problems)) {
        const std::vector<Question> questions = readQuestions(*db);
        count = int(questions.size());
        checkQuestions(questions, problems, wrapped);
    }
    checkKeys(*db, problems);
    if (problems.isEmpty()) {
        printOut(QStringLiteral("题库可以使用：%1 道题。").arg(count));
        return ExitOk;
    }
    for (const QString& p : problems)
        printOut(p);
    printErr(QStringLiteral("题库有 %1 处问题。").arg(problems.size()));
    for (const QString& line : oleWrappedAdvice(wrapped, path, false))
        printErr(line);
    return ExitProblem;
}

} // namespace

Command checkCommand() {
    Command c;
    c.name = QStringLiteral("check");
    c.syntax.valueOptions = {QStringLiteral("--password-file")};
    c.syntax.minPositional = c.syntax.maxPositional = 1;
    c.usage = QStringLiteral("chengxiu-bank check BANK [--password-file F]");
    c.help =
        QStringLiteral("检查题库能否给程序使用：三个表和它们的列都在，至少 %1 道题（模拟考试\n"
                       "抽 %1 道），每张图片都是有效的 PNG（用 Access“插入对象”放进去、外面包着\n"
                       "OLE 数据的图片说明怎样修补），每个答案恰好是 A、B、C、D 之一，\n"
                       "VerID 和 userid 没有空值或重复，各表的索引与表中的行一致。\n"
                       "没有问题时退出码为 0；否则每个问题输出一行（写明题号），退出码为 1。\n")
            .arg(questionbank::kExamSize) +
        passwordHelp();
    c.run = runCheck;
    return c;
}

} // namespace bank
