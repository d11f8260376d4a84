/*
 * Takes a question source from the choice of format to a finished folder on disk. renderReporting
 * draws the questions and throws if there was any problem, so a result it returns has none.
 * writeRenderedFolder fills a temporary folder and then renames it into place, so a failure while
 * the files are being written leaves the target as it was.
 */
#include "source_rendering.h"

#include "answers_csv.h"
#include "console.h"
#include "file_output.h"
#include "progress_line.h"
#include "tool_error.h"

#include "authoring/proof_sheet.h"
#include "authoring/reader_registry.h"
#include "authoring/source_problems.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace bank {

std::optional<authoring::SourceFormat> formatOption(const ParsedArguments& args) {
    if (!args.hasValue(QStringLiteral("--format")))
        return std::nullopt;
    const QString name = args.value(QStringLiteral("--format"));
    const authoring::RegisteredReader* reader = authoring::readerNamed(name);
    // Both texts go in with one arg call, so a "%2" typed as part of the name is not taken for a
    // placeholder.
    if (!reader)
        throw UsageError(QStringLiteral("不认识的格式 %1（可用 %2）。")
                             .arg(name, authoring::readerNames().join(QStringLiteral("、"))));
    return reader->format;
}

authoring::RenderedSource renderReporting(const QString& sourcePath,
                                          std::optional<authoring::SourceFormat> format) {
    // Made at the first callback, because the total is known only then.
    std::optional<ProgressLine> progress;
    authoring::RenderedSource rendered =
        authoring::renderSourceFile(sourcePath, format, [&progress](int drawn, int total) {
            if (!progress)
                progress.emplace(QStringLiteral("正在画题"), total);
            progress->show(drawn);
        });
    // Ends the progress line, which clears it from the terminal before the messages below are
    // printed.
    progress.reset();
    if (rendered.format)
        printOut(QStringLiteral("题目文件格式：%1（%2）。")
                     .arg(authoring::readerFor(*rendered.format).title,
                          rendered.formatRecognised ? QStringLiteral("按内容识别")
                                                    : QStringLiteral("由 --format 指定")));
    for (const QString& warning : rendered.warnings)
        printErr(warning);
    // All problems are printed before the throw, so one run shows the whole list; warnings alone
    // do not stop the command.
    for (const authoring::SourceProblem& problem : rendered.problems)
        printErr(authoring::describeProblem(problem));
    if (!rendered.ok())
        throw ToolError(QStringLiteral("%1 里有 %2 个问题，什么也没有写出。")
                            .arg(QDir::toNativeSeparators(sourcePath))
                            .arg(rendered.problems.size()));
    return rendered;
}

QString leftOutReport(const authoring::RenderedSource& rendered) {
    if (rendered.leftOutQuestions == 0)
        return QString();
    // With 118 questions drawn and 2 left out, the sentence gives 120, 118 and 2.
    const int drawn = int(rendered.questions.size());
    return QStringLiteral("题目文件里的 %1 道题收入了 %2 道；没有收入的 %3 道见上面的说明。")
        .arg(drawn + rendered.leftOutQuestions)
        .arg(drawn)
        .arg(rendered.leftOutQuestions);
}

void requireNewOrEmptyFolder(const QString& dir) {
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        throw ToolError(QStringLiteral("%1 不是文件夹。").arg(dir));
    // Hidden entries count too: a folder holding only a dot file is refused.
    if (info.exists() && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        throw ToolError(
            QStringLiteral("文件夹 %1 不是空的，请写到一个新的或空的文件夹。").arg(dir));
}

namespace {

void fillFolder(const authoring::RenderedSource& rendered, const QDir& dir) {
    std::vector<AnswerRecord> records;
    for (size_t i = 0; i < rendered.questions.size(); ++i) {
        // Index 0 becomes sn 1. The same sn names the picture and its row, which keeps answers.csv
        // in step with the files.
        const int sn = int(i) + 1;
        const QString name = pictureFileName(sn);
        writeWholeFile(dir.filePath(name), rendered.questions[i].png);
        AnswerRecord record;
        record.sn = QString::number(sn);
        record.file = name;
        record.answer = rendered.questions[i].answer;
        records.push_back(record);
    }
    writeWholeFile(dir.filePath(QStringLiteral("answers.csv")), writeAnswersCsv(records));
    const int pages = int(rendered.proofPages.size());
    for (int page = 1; page <= pages; ++page)
        writeWholeFile(dir.filePath(authoring::proofFileName(page, pages)),
                       rendered.proofPages[size_t(page - 1)]);
}

} // namespace

void writeRenderedFolder(const authoring::RenderedSource& rendered, const QString& dir) {
    requireNewOrEmptyFolder(dir);
    const QFileInfo target(dir);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        throw ToolError(QStringLiteral("无法建立文件夹 %1。").arg(parent));
    // Made in the target's own parent, so that the final rename need not move data between file
    // systems. Until auto-remove is turned off, any throw deletes this folder and its contents.
    QTemporaryDir temporary(
        QDir(parent).filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.isValid())
        throw ToolError(QStringLiteral("无法在文件夹 %1 中建立临时文件夹。").arg(parent));
    fillFolder(rendered, QDir(temporary.path()));
    const QString finalPath = target.absoluteFilePath();
    // Renaming onto an existing folder can be refused, so the empty one goes first. rmdir fails if
    // something was put into it meanwhile, and nothing is lost.
    if (target.exists() && !QDir().rmdir(finalPath))
        throw ToolError(QStringLiteral("无法写入文件夹 %1。").arg(dir));
    if (!QDir().rename(temporary.path(), finalPath)) {
        // QFileInfo caches its answer, so this still tells whether the folder existed before
        // rmdir.
        if (target.exists())
            QDir().mkdir(finalPath); // the empty folder as it was
        throw ToolError(QStringLiteral("无法写入文件夹 %1。").arg(dir));
    }
    temporary.setAutoRemove(false);
}

} // namespace bank
