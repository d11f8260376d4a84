/*
 * Copies the questions of a bank into a folder as PNG files plus answers.csv. runExport reads all
 * the questions before it touches the folder, so a bank that cannot be read leaves no folder
 * behind. Each question then yields one record for the CSV, and a picture file only if a PNG was
 * found in it.
 */
#include "answers_csv.h"
#include "bank_contents.h"
#include "commands.h"
#include "console.h"
#include "file_output.h"
#include "password_source.h"
#include "picture_info.h"
#include "picture_problems.h"

#include "tool_error.h"

#include <QDir>
#include <QFileInfo>

namespace bank {

namespace {

int runExport(const ParsedArguments& args) {
    const QString path = args.positional.at(0);
    const QString target = args.positional.at(1);
    const auto db = openBank(path, jet::Database::Mode::ReadOnly,
                             resolvePassword(args.value(QStringLiteral("--password-file")), path));
    const std::vector<Question> questions = readQuestions(*db);

    const QFileInfo targetInfo(target);
    // An existing target must be a folder. One that does not exist yet passes this test and the
    // next and is created by mkpath.
    if (targetInfo.exists() && !targetInfo.isDir())
        throw ToolError(QStringLiteral("%1 不是文件夹。").arg(target));
    QDir dir(target);
    // Hidden entries count too, so a folder that only looks empty is refused and no existing file
    // can be overwritten.
    if (targetInfo.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        throw ToolError(
            QStringLiteral("文件夹 %1 不是空的，请导出到一个新的或空的文件夹。").arg(target));
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    if (!QDir().mkpath(target))
        throw ToolError(QStringLiteral("无法建立文件夹 %1。").arg(target));

    std::vector<AnswerRecord> records;
    int written = 0;
    OleWrappedCount wrapped;
    for (const Question& q : questions) {
        AnswerRecord record;
        record.sn = q.sn.isNull() ? QString() : q.sn.asText();
        // A null answer leaves record.answer at its default.
        if (!q.answer.isNull())
            record.answer = q.answer.asText();
        const PictureInfo pic = inspectPicture(q.picture, PngJudgement::Header);
        wrapped.add(pic);
        // The test is on the PNG bytes and not on the kind of picture, so a PNG found inside OLE
        // data is written as well, without its wrapping.
        if (!pic.png.isEmpty()) {
            record.file = pictureFileName(q.number);
            writeFileUnsynced(dir.filePath(record.file), pic.png);
            ++written;
        } else if (pic.oleWrapped()) {
            // Reached for OLE data in which no PNG was found. The question still gets its record,
            // with no file name in it.
            printErr(
                QStringLiteral("第 %1 题未导出图片：%2").arg(q.number).arg(pictureProblem(pic)));
        } else {
            printErr(QStringLiteral("第 %1 题没有有效的 PNG 图片（%2），未导出图片。")
                         .arg(q.number)
                         .arg(pic.kindName()));
        }
        records.push_back(record);
    }
    writeFileUnsynced(dir.filePath(QStringLiteral("answers.csv")), writeAnswersCsv(records));
    // The files above are written unsynced and the folder is synced once, so this has to come
    // after the last of them.
    syncFolder(dir.absolutePath());
    printOut(QStringLiteral("已导出 %1 道题（%2 张图片）到 %3。")
                 .arg(questions.size())
                 .arg(written)
                 .arg(QDir::toNativeSeparators(target)));
    if (wrapped.withPng > 0)
        printOut(QStringLiteral("其中 %1 张图片在题库里外面包着 OLE 数据（是用 Access“插入对象”"
                                "放进去的），导出的是里面的 PNG 图片：用 build 从这个文件夹做成的"
                                "新题库里是普通的 PNG 图片。")
                     .arg(wrapped.withPng));
    return ExitOk;
}

} // namespace

Command exportCommand() {
    Command c;
    c.name = QStringLiteral("export");
    c.syntax.valueOptions = {QStringLiteral("--password-file")};
    // runExport reads positional 0 and 1 without testing the size, so both limits stay at 2.
    c.syntax.minPositional = c.syntax.maxPositional = 2;
    c.usage = QStringLiteral("chengxiu-bank export BANK DIR [--password-file F]");
    c.help =
        QStringLiteral(
            "把每道题存储的图片字节原样写到 DIR/NNNN.png（NNNN 为题号，至少四位），\n"
            "只导出 PNG 图片（像 list 那样按文件头判断）；用 Access“插入对象”放进去、外面\n"
            "包着 OLE 数据的图片，导出的是里面的 PNG 图片；把所有题的 sn、图片文件名和答案写到\n"
            "DIR/answers.csv。DIR 必须是新的或空的文件夹。导出的文件夹可以再用\n"
            "build 命令做成题库。\n") +
        passwordHelp();
    c.run = runExport;
    return c;
}

} // namespace bank
