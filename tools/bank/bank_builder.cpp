/*
 * Turns a folder holding answers.csv and PNG pictures into a new bank file. buildBank checks the
 * target path and the password, has bankTables assemble three table definitions in memory, and
 * only then creates a TemporaryBank for jet::createDatabase to fill. Bad input is therefore found
 * before the target folder is touched, and moveTo gives the file its final name last. Failures of
 * the CSV parser, the password rule and the database writer are rethrown as ToolError, while
 * answers that break the answer rule become warnings.
 */
#include "bank_builder.h"

#include "answer_rule.h"
#include "file_output.h"
#include "png_check.h"
#include "progress_line.h"
#include "tool_error.h"

#include "database/jet/error.h"
#include "database/jet/writer.h"
#include "questionbank/bank_errors.h"
#include "questionbank/bank_schema.h"
#include "questionbank/password_rule.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace bank {

namespace {

namespace column = questionbank::column;

QString atLine(const AnswerRecord& r) {
    return QStringLiteral("answers.csv 第 %1 行：").arg(r.line);
}

qint32 parseSn(const AnswerRecord& r) {
    // At most ten digits always fit in a qint64, so the range test below sees the true number:
    // 2147483648 matches the pattern but is refused as above INT32_MAX. The pattern also keeps out
    // the surrounding spaces toLongLong() would accept.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    bool ok = false;
    const qint64 n = r.sn.toLongLong(&ok);
    if (!digits.match(r.sn).hasMatch() || !ok || n < INT32_MIN || n > INT32_MAX)
        throw ToolError(atLine(r) + QStringLiteral("sn \"%1\" 不是 32 位整数。").arg(r.sn));
    return qint32(n);
}

// A picture name must stay inside the source folder.
QString picturePath(const QDir& dir, const AnswerRecord& r) {
    // Cleaning first exposes a climb hidden in the middle of a name: "a/../../b.png" becomes
    // "../b.png" and is refused, while "a/../b.png" becomes "b.png" and is accepted.
    const QString clean = QDir::cleanPath(r.file);
    if (QDir::isAbsolutePath(r.file) || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../")) || r.file.contains(QLatin1Char('\\')))
        throw ToolError(atLine(r) +
                        QStringLiteral("图片文件名 %1 必须是题目文件夹里的相对路径。").arg(r.file));
    const QString path = dir.filePath(clean);
    if (!QFileInfo(path).isFile())
        throw ToolError(atLine(r) + QStringLiteral("找不到图片文件 %1。").arg(r.file));
    return path;
}

// An empty file field means a question without a picture and is stored as Null. Otherwise the
// file's bytes go in exactly as read; the decoding only tests them.
jet::Value pictureValue(const QDir& dir, const AnswerRecord& r) {
    if (r.file.isEmpty())
        return jet::Value::null();
    const QByteArray bytes = readWholeFile(picturePath(dir, r));
    if (!decodedPngSize(bytes).valid)
        throw ToolError(atLine(r) + QStringLiteral("%1 不是有效的 PNG 图片。").arg(r.file));
    return jet::Value::bytes(bytes);
}

// The length counts UTF-16 units, as QString::size() does, so a character outside the basic plane
// counts as two. A text of exactly `length` units passes.
void checkText(const QString& what, const QString& text, int length) {
    if (text.size() > length)
        throw ToolError(QStringLiteral("%1太长（最多 %2 个字符）。").arg(what).arg(length));
}

// Reads and checks the whole source folder without writing anything. The first error throws and
// names its CSV line where there is one; `warnings` collects answers that do not stop the build.
std::vector<jet::TableDefinition> bankTables(const BuildRequest& request, QStringList& warnings) {
    const QDir dir(request.sourceDir);
    const QString csvPath = dir.filePath(QStringLiteral("answers.csv"));
    if (!QFileInfo(csvPath).isFile())
        throw ToolError(QStringLiteral("找不到 %1。").arg(csvPath));
    std::vector<AnswerRecord> records;
    try {
        records = parseAnswersCsv(readWholeFile(csvPath));
    } catch (const CsvError& e) {
        throw ToolError(QStringLiteral("answers.csv 第 %1 行：%2").arg(e.line()).arg(e.text()));
    }

    // The definition comes with its columns and no rows; the loop appends one row for each CSV
    // record, with values in the order sn, picture, answer.
    jet::TableDefinition questions = questionbank::questionTable().keyedDefinition();
    const int answerLength = questionbank::questionTable().textLength(column::answer);
    QSet<qint32> seen;
    ProgressLine reading(QStringLiteral("正在读取图片"), int(records.size()));
    for (const AnswerRecord& r : records) {
        reading.show(int(questions.rows.size()));
        const qint32 sn = parseSn(r);
        // Compares parsed numbers, not the CSV text, so "7" and "+7" count as the same sn.
        if (seen.contains(sn))
            throw ToolError(atLine(r) + QStringLiteral("sn %1 重复。").arg(sn));
        seen.insert(sn);
        // An answer too long for its column cannot be stored and ends the build. One that fits but
        // breaks the answer rule is stored anyway, with a warning.
        if (r.answer && r.answer->size() > answerLength)
            throw ToolError(atLine(r) +
                            QStringLiteral("答案太长（最多 %1 个字符）。").arg(answerLength));
        const QString answerProblem = bank::answerProblem(r.answer);
        if (!answerProblem.isEmpty())
            warnings << atLine(r) + answerProblem + QStringLiteral("check 会拒绝这个题库。");
        // An unset answer becomes Null and an empty one stays empty text, so the difference made
        // in the CSV survives in the bank.
        questions.rows.push_back({jet::Value::integer(sn), pictureValue(dir, r),
                                  r.answer ? jet::Value::text(*r.answer) : jet::Value::null()});
    }

    checkText(QStringLiteral("组别"), request.group,
              questionbank::versionTable().textLength(column::groupName));
    checkText(QStringLiteral("版本"), request.version,
              questionbank::versionTable().textLength(column::libraryVersion));
    jet::TableDefinition version = questionbank::versionTable().keyedDefinition();
    // The version and progress tables get one row each, with key 1. The progress row's second
    // value makes practice start at 1.
    version.rows.push_back({jet::Value::integer(1), jet::Value::text(request.group),
                            jet::Value::text(request.version)});

    jet::TableDefinition progress = questionbank::progressTable().keyedDefinition();
    progress.rows.push_back({jet::Value::integer(1), jet::Value::integer(1)});

    // The questions must stay first: buildBank counts them through tables.front().
    return {questions, version, progress};
}

// A bank is only built with a password the program can connect with.
void checkPassword(const QString& password) {
    try {
        questionbank::requireUsablePassword(password);
    } catch (const questionbank::UnusablePassword& e) {
        throw ToolError(e.text() + QStringLiteral("程序无法用这样的密码打开题库，没有生成题库。"));
    }
}

// Renames `from` over `to` in one step, replacing a file that is there.
bool replaceFile(const QString& from, const QString& to) {
#ifdef _WIN32
    // The C library's rename() neither replaces nor takes every path here.
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    // `source` and `target` are named variables because utf16() points into their buffers, which
    // must outlive the call. Without a flag that allows copying, a move to another volume fails;
    // the temporary file lies in the target's own folder, so it needs none.
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(target.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// The temporary file in the target folder; removed unless it was renamed.
class TemporaryBank {
public:
    // Uses QTemporaryFile just to claim an unused name, the X's being replaced by random
    // characters. The file stays on disk, empty, and this object takes over deleting it.
    explicit TemporaryBank(const QString& output) {
        const QFileInfo info(output);
        QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() +
                                                        QStringLiteral(".XXXXXX.tmp")));
        // Without this the file would vanish when the local QTemporaryFile goes out of scope at
        // the end of the constructor.
        file.setAutoRemove(false);
        if (!file.open())
            throw ToolError(
                QStringLiteral("无法在文件夹 %1 中建立临时文件。").arg(info.absolutePath()));
        path_ = file.fileName();
    }
    // Runs also when an exception leaves buildBank, which is how a half-written bank gets removed.
    ~TemporaryBank() {
        if (!path_.isEmpty())
            QFile::remove(path_);
    }
    TemporaryBank(const TemporaryBank&) = delete;
    TemporaryBank& operator=(const TemporaryBank&) = delete;

    QString path() const { return path_; }

    // Gives the file its final name and ends this object's ownership of it. On failure path_ stays
    // set, so the destructor still deletes the temporary file.
    void moveTo(const QString& output, bool replace) {
        // QTemporaryFile creates files only their owner can read; the finished bank is opened up
        // for reading by others before it appears under its final name.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
        bool moved = false;
        if (replace)
            moved = replaceFile(path_, output);
        else
            moved = QFile::rename(path_, output); // never replaces an existing file
        if (!moved) {
            // buildBank has already looked for an existing file, but one may have appeared while
            // the bank was being written, so the cause is looked up again for the message.
            if (!replace && QFileInfo::exists(output))
                throw ToolError(
                    QStringLiteral("文件 %1 已经存在；要覆盖请加 --force。").arg(output));
            throw ToolError(QStringLiteral("无法把题库写到 %1。").arg(output));
        }
        // An empty path tells the destructor there is nothing left to delete.
        path_.clear();
    }

private:
    QString path_;
};

} // namespace

QString todaysVersion() {
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

BuildResult buildBank(const BuildRequest& request) {
    // These tests need no reading of the source, so a wrong target or password is reported before
    // any picture is loaded. A folder is refused even with `force`.
    const QFileInfo out(request.output);
    if (out.isDir())
        throw ToolError(QStringLiteral("%1 是一个文件夹。").arg(request.output));
    if (out.exists() && !request.force)
        throw ToolError(
            QStringLiteral("文件 %1 已经存在；要覆盖请加 --force。").arg(request.output));
    if (!out.absoluteDir().exists())
        throw ToolError(QStringLiteral("文件夹 %1 不存在。").arg(out.absolutePath()));
    checkPassword(request.password);

    BuildResult result;
    const std::vector<jet::TableDefinition> tables = bankTables(request, result.warnings);

    // Created after bankTables has succeeded, and destroyed on every way out of this function.
    TemporaryBank temporary(request.output);
    try {
        jet::createDatabase(temporary.path(), tables, request.password);
    } catch (const jet::Error& e) {
        throw ToolError(QStringLiteral("无法写出题库：%1").arg(QString::fromUtf8(e.what())));
    }
    temporary.moveTo(request.output, request.force);
    result.questions = int(tables.front().rows.size());
    return result;
}

} // namespace bank
