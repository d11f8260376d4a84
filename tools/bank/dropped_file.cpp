/*
 * Turns one question file into a finished folder with bank, settings and proof sheets, and reports
 * the outcome. runDroppedFile runs makeBankBeside, prints what it throws and may hold the console
 * window open. makeBankBeside draws the questions, fills a StagingFolder and renames it to the
 * name from newFolderBeside once every file is written, so the report names a folder that is
 * already in place.
 */
#include "dropped_file.h"

#include "bank_builder.h"
#include "console.h"
#include "file_output.h"
#include "paired_build.h"
#include "source_rendering.h"
#include "tool_error.h"

#include "authoring/proof_sheet.h"
#include "database/jet/error.h"
#include "questionbank/exam_size.h"
#include "questionbank/password_rule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#ifdef Q_OS_WIN
#include <conio.h>
#include <windows.h>
#endif

namespace bank {

namespace {

// Everything is made in a hidden folder beside the file, which then takes
// the new folder's name: a failure leaves nothing behind.
class StagingFolder {
public:
    // Sharing the parent of finalPath keeps the later rename within one folder. QTemporaryDir
    // replaces XXXXXX with random letters, so /t/unit1-题库 may be staged as /t/.unit1-题库.aB3xYz.
    explicit StagingFolder(const QString& finalPath)
        : finalPath_(finalPath), dir_(QFileInfo(finalPath).absolutePath() + QStringLiteral("/.") +
                                      QFileInfo(finalPath).fileName() + QStringLiteral(".XXXXXX")) {
        if (!dir_.isValid())
            throw ToolError(
                QStringLiteral("无法在文件夹 %1 中建立新文件夹。")
                    .arg(QDir::toNativeSeparators(QFileInfo(finalPath).absolutePath())));
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    void moveIntoPlace() {
        // A temporary folder is the owner's alone; the results are not.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther);
        if (!QDir().rename(dir_.path(), finalPath_))
            throw ToolError(
                QStringLiteral("无法建立文件夹 %1。").arg(QDir::toNativeSeparators(finalPath_)));
        // Reached only after a successful rename. When the rename fails, auto-removal is still on
        // and the destructor deletes the folder with its contents.
        dir_.setAutoRemove(false);
    }

private:
    QString finalPath_;
    QTemporaryDir dir_;
};

QStringList madeReport(const QString& folder, const BuildResult& built, int proofPages) {
    const QString proofs =
        proofPages > 1
            ? QStringLiteral("%1 … %2").arg(authoring::proofFileName(1, proofPages),
                                            authoring::proofFileName(proofPages, proofPages))
            : authoring::proofFileName(1, proofPages);
    QStringList report = {
        QStringLiteral("已建立文件夹 %1，里面有：").arg(QDir::toNativeSeparators(folder)),
        QStringLiteral("  data.dat   题库，%1 道题，有数据库密码").arg(built.questions),
        QStringLiteral("  data.ini   题库的密码设置，要和 data.dat 放在一起"),
        QStringLiteral("  %1  校对页：每道题的小图、题号和答案，请逐题核对").arg(proofs),
    };
    if (built.questions < questionbank::kExamSize)
        report << QStringLiteral("这个题库还不能用：只有 %1 道题，模拟考试要抽 %2 道，至少需要 %2 "
                                 "道题。请在题目文件里补足题目，再把它拖到 chengxiu-bank 上。")
                      .arg(built.questions)
                      .arg(questionbank::kExamSize);
    else
        report << QStringLiteral(
            "核对无误后，把 data.dat 和 data.ini 一起复制到澄岫程序的文件夹里，"
            "替换原来的两个文件。");
    return report;
}

int makeBankBeside(const QString& sourcePath) {
    printOut(QStringLiteral("题目文件：%1").arg(QDir::toNativeSeparators(sourcePath)));
    const authoring::RenderedSource rendered = renderReporting(sourcePath, std::nullopt);
    const QString folder = newFolderBeside(sourcePath);

    // Input for the build only: kept apart from the staging folder so the drawn pictures do not
    // end up in the result, and deleted on return or throw.
    QTemporaryDir pictures;
    if (!pictures.isValid())
        throw ToolError(QStringLiteral("无法建立临时文件夹。"));
    writeRenderedFolder(rendered, pictures.filePath(QStringLiteral("questions")));

    StagingFolder staging(folder);
    BuildRequest request;
    request.sourceDir = pictures.filePath(QStringLiteral("questions"));
    request.output = staging.filePath(QStringLiteral("data.dat"));
    request.password = questionbank::newDatabasePassword();
    const BuildResult built = buildWithSettings(request, true);
    const int pages = int(rendered.proofPages.size());
    // Pages count from 1, the list from 0: with 3 pages, page 3 is proofPages[2].
    for (int page = 1; page <= pages; ++page)
        writeWholeFile(staging.filePath(authoring::proofFileName(page, pages)),
                       rendered.proofPages[size_t(page - 1)]);
    staging.moveIntoPlace();
    for (const QString& line : madeReport(folder, built, pages))
        printOut(line);
    if (const QString leftOut = leftOutReport(rendered); !leftOut.isEmpty())
        printOut(leftOut);
    // A bank the program cannot start an exam on is not ready for use.
    return built.questions < questionbank::kExamSize ? ExitProblem : ExitOk;
}

} // namespace

QString newFolderBeside(const QString& sourcePath) {
    const QFileInfo source(sourcePath);
    const QString stem =
        source.absoluteDir().filePath(source.completeBaseName() + QStringLiteral("-题库"));
    QString candidate = stem;
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
    // With "unit1-题库" and "unit1-题库 (2)" taken, the result is "unit1-题库 (3)".
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

int runDroppedFile(const QString& sourcePath) {
    // The handlers leave this value alone, so a caught exception ends as ExitProblem and still
    // reaches the wait for a key.
    int code = ExitProblem;
    try {
        code = makeBankBeside(sourcePath);
    } catch (const ToolError& e) {
        printErr(e.text());
    } catch (const jet::Error& e) {
        printErr(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        printErr(QStringLiteral("出错：%1").arg(QString::fromUtf8(e.what())));
    }
    if (consoleIsOwn())
        waitForKey();
    return code;
}

bool consoleIsOwn() {
    // Unset or empty leaves the decision to the system; a non-empty value other than "1" means no.
    const QByteArray forced = qgetenv("CHENGXIU_BANK_OWN_CONSOLE");
    if (!forced.isEmpty())
        return forced == "1";
#ifdef Q_OS_WIN
    DWORD processes[2];
    // Two slots are enough: when more processes are attached, the call still returns their number.
    // A failure returns 0 and counts as not own.
    return GetConsoleProcessList(processes, 2) == 1;
#else
    return false;
#endif
}

void waitForKey() {
    printOut(QString());
    printOut(QStringLiteral("按任意键关闭窗口……"));
#ifdef Q_OS_WIN
    DWORD mode = 0;
    // Fails when standard input is not a console, for example a pipe; the loop below then reads up
    // to a line end instead of a single key.
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
        _getch();
        return;
    }
#endif
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

} // namespace bank
