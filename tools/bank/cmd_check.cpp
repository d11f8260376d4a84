/*
 * Checks whether a bank can be used and reports what it finds as lines of text. runCheck opens the
 * bank read-only and hands one shared problem list to the table, question, key and progress
 * checks, which append to it instead of stopping at the first finding. The table checks come first
 * because their results decide whether the questions and the progress save are looked at. An empty
 * list at the end means ExitOk, anything else ExitProblem.
 */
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
#include "questionbank/bank_errors.h"
#include "questionbank/bank_schema.h"
#include "questionbank/exam_size.h"
#include "questionbank/progress_probe.h"

#include <QSet>

namespace bank {

namespace {

// The table and its columns; returns whether it is there with all of them.
bool checkTable(const jet::Database& db, const questionbank::TableSchema& schema,
                QStringList& problems) {
    const QString& name = schema.name;
    if (!hasTable(db, name)) {
        problems << QStringLiteral("缺少表 %1。").arg(name);
        return false;
    }
    // The table is read in full here, so one that exists but cannot be read becomes a problem line
    // and the remaining checks still run.
    jet::Table t;
    try {
        t = db.readTable(name);
    } catch (const jet::Error& e) {
        problems << QStringLiteral("无法读取表 %1：%2").arg(name, QString::fromUtf8(e.what()));
        return false;
    }
    // The loop goes on after a missing column, so one run names all the columns that are absent.
    bool complete = true;
    for (const jet::ColumnDefinition& column : schema.columns) {
        if (t.columnIndex(column.name) < 0) {
            problems << QStringLiteral("表 %1 缺少列 %2。").arg(name, column.name);
            complete = false;
        }
    }
    return complete;
}

// Goes through the questions in the order given. One question can add up to three lines, for its
// sn, its picture and its answer, each starting with the same number and sn so that it can be read
// alone.
void checkQuestions(const std::vector<Question>& questions, QStringList& problems,
                    OleWrappedCount& wrapped) {
    if (int(questions.size()) < questionbank::kExamSize)
        problems << QStringLiteral("只有 %1 道题；模拟考试要抽 %2 道，至少需要 %2 道题。")
                        .arg(questions.size())
                        .arg(questionbank::kExamSize);
    // Holds the sn values as text. For the keys 5, 7, 7 the third question is reported, because 7
    // went into the set with the second.
    QSet<QString> seenSn;
    for (const Question& q : questions) {
        const QString at =
            QStringLiteral("第 %1 题 (sn=%2)：").arg(q.number).arg(displayText(q.sn));
        // Null is tested before the set, so several questions without sn are each reported as null
        // and not as duplicates.
        if (q.sn.isNull())
            problems << at + QStringLiteral("sn 是空值，题目顺序不确定。");
        else if (seenSn.contains(q.sn.asText()))
            problems << at + QStringLiteral("sn 与前一题重复，题目顺序不确定。");
        seenSn.insert(q.sn.asText());

        // FullDecode asks for more than the Header judgement that list, info and export use, so a
        // picture listed there as png can still be a problem here.
        const PictureInfo pic = inspectPicture(q.picture, PngJudgement::FullDecode);
        wrapped.add(pic);
        const QString picture = pictureProblem(pic);
        if (!picture.isEmpty())
            problems << at + picture;
        // A null answer is passed as nullopt, which keeps it apart from an answer stored as empty
        // text.
        const QString answer = answerProblem(
            q.answer.isNull() ? std::nullopt : std::optional<QString>(q.answer.asText()));
        if (!answer.isEmpty())
            problems << at + answer;
    }
}

// What a teacher can do about a progress save the program cannot make.
QString remedy(const questionbank::ProgressProbe& probe) {
    // The read-only case goes first: its advice concerns the file or its folder, while the later
    // two call for a change in Access or a rebuilt bank.
    if (!probe.writable)
        return QStringLiteral("请在题库文件的“属性”里取消“只读”，或把题库放到可以写入的地方。");
    if (probe.failedAt == questionbank::ProgressProbe::Step::AddRow)
        return QStringLiteral("请在 Access 里给 userid 设为自动编号或默认值 0，"
                              "或用 chengxiu-bank export 导出再 build 一个新题库。");
    return QStringLiteral("请用 chengxiu-bank export 导出再 build 一个新题库。");
}

// Saves the progress twice as the program does, on a private copy of the bank.
void checkProgressSave(const QString& path, const QString& password, QStringList& problems) {
    questionbank::ProgressProbe probe;
    try {
        probe = questionbank::probeProgressSave(path, password);
    } catch (const questionbank::BankNotCopied& e) {
        problems << e.text();
        return;
    }
    // A successful probe adds nothing to the list.
    if (probe.saves())
        return;
    // The reason is followed directly by the advice from remedy, so it must end as a sentence. One
    // that already has its full stop does not get a second.
    QString reason = probe.reason;
    if (!reason.endsWith(QStringLiteral("。")))
        reason += QStringLiteral("。");
    const QString what = probe.failedAt == questionbank::ProgressProbe::Step::Open
                             ? QStringLiteral("程序打不开这个题库：")
                             : QStringLiteral("这个题库存不了练习进度：");
    problems << what + reason + remedy(probe);
}

int runCheck(const ParsedArguments& args) {
    const QString path = args.positional.at(0);
    const BankPassword password =
        resolvePassword(args.value(QStringLiteral("--password-file")), path);
    const auto db = openBank(path, jet::Database::Mode::ReadOnly, password);
    QStringList problems;
    // Stays -1 when the question table is incomplete, but is not printed then: checkTable returns
    // false only after adding a problem, and the count is shown only when the list is empty.
    int count = -1;
    OleWrappedCount wrapped;
    const bool questionsReadable = checkTable(*db, questionbank::questionTable(), problems);
    // The result is dropped because no step below is conditional on it. A missing version table
    // still fails the check through its line in the list.
    checkTable(*db, questionbank::versionTable(), problems);
    const bool progressReadable = checkTable(*db, questionbank::progressTable(), problems);
    if (questionsReadable) {
        const std::vector<Question> questions = readQuestions(*db);
        count = int(questions.size());
        checkQuestions(questions, problems, wrapped);
    }
    checkKeys(*db, problems);
    if (progressReadable)
        checkProgressSave(path, password.password, problems);
    if (problems.isEmpty()) {
        printOut(QStringLiteral("题库可以使用：%1 道题。").arg(count));
        return ExitOk;
    }
    for (const QString& p : problems)
        printOut(p);
    // The problem lines go through printOut, while this total and the advice on wrapped pictures
    // go through printErr.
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
    // runCheck takes positional 0 without testing the size, so the minimum must stay at 1.
    c.syntax.minPositional = c.syntax.maxPositional = 1;
    c.usage = QStringLiteral("chengxiu-bank check BANK [--password-file F]");
    c.help =
        QStringLiteral("检查题库能否给程序使用：三个表和它们的列都在，至少 %1 道题（模拟考试\n"
                       "抽 %1 道），每张图片都是有效的 PNG（用 Access“插入对象”放进去、外面包着\n"
                       "OLE 数据的图片说明怎样修补），每个答案恰好是 A、B、C、D 之一，\n"
                       "VerID 和 userid 没有空值或重复，各表的索引与表中的行一致，程序能在\n"
                       "题库里保存练习进度（在题库的临时副本上像练习结束时一样存两次，题库本身\n"
                       "不变）。\n"
                       "没有问题时退出码为 0；否则每个问题输出一行（写明题号），退出码为 1。\n")
            .arg(questionbank::kExamSize) +
        passwordHelp();
    c.run = runCheck;
    return c;
}

} // namespace bank
