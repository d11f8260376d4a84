/*
 * Takes a question source from raw bytes to checked questions. readSource asks packageFormat
 * first: a package goes to readPackage as bytes, while other input is decoded, matched to a format
 * and read as lines. Both paths finish in checkRead unless the input was refused earlier, and a
 * refusal comes back as an entry in parsed.problems. readSourceFile adds opening the file and
 * checking the pictures its questions name.
 */
#include "source_reading.h"

#include "code_punctuation.h"
#include "export_pictures.h"
#include "format_detection.h"
#include "question_checks.h"
#include "source_problems.h"
#include "source_text.h"
#include "teacher_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace authoring {

namespace {

// The names --format takes, as a teacher is offered them: "chengxiu、aiken 或 gift".
QString namesToChooseFrom() {
    // takeLast needs a list that is not empty, so at least one reader must be registered.
    QStringList names = readerNames();
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral("、")) + QStringLiteral(" 或 ") + last;
}

// What every reader's questions go through: code punctuation straightened,
// the checks, the warnings.
void checkRead(ReadSource& out) {
    // Comes before the checks, so that they and the duplicate search see the straightened code.
    straightenCode(out.parsed);
    std::vector<SourceProblem>& problems = out.parsed.problems;
    if (out.parsed.questions.empty())
        problems.push_back({0, 0, QStringLiteral("文件里没有找到题目。")});
    for (const SourceQuestion& q : out.parsed.questions)
        checkQuestion(q, problems);
    for (const SourceProblem& note : out.parsed.notes)
        out.warnings << QStringLiteral("注意：") + describeProblem(note);
    out.warnings << duplicateWarnings(out.parsed.questions);
    out.warnings << missingFigureWarnings(out.parsed.questions);
}

// A package (.docx) read by its own reader, from the bytes.
ReadSource readPackage(const QByteArray& bytes, SourceFormat package,
                       std::optional<SourceFormat> format) {
    ReadSource out;
    // The caller's format is reported back even when it does not fit the package; formatRecognised
    // is true only when none was given.
    out.format = format ? format : package;
    out.formatRecognised = !format;
    const RegisteredReader& reader = readerFor(package);
    if (format && *format != package) {
        out.parsed.problems.push_back(
            {0, 0,
             QStringLiteral("这是%1，要用 --format %2 读（或不写 --format）。")
                 .arg(reader.title, reader.name)});
        return out;
    }
    out.parsed = reader.readPackage(bytes);
    // Returning here keeps checkRead from adding that no questions were found to a reason already
    // given. An empty result without a problem goes on and gets that message.
    if (out.parsed.questions.empty() && !out.parsed.problems.empty())
        return out; // the package refused, in its own words
    checkRead(out);
    return out;
}

} // namespace

ReadSource readSource(const QByteArray& bytes, std::optional<SourceFormat> format,
                      const QString& baseDir, const QString& fileName) {
    // Looked at before any decoding, and even when a text format was given, so that readPackage
    // can name the mismatch.
    if (const std::optional<SourceFormat> package = packageFormat(bytes))
        return readPackage(bytes, *package, format);
    ReadSource out;
    // The bytes are no package at this point, so a format without a text reader cannot apply.
    // Without this test the call through read further down would use a null pointer.
    if (format && !readerFor(*format).read) {
        out.format = format;
        out.parsed.problems.push_back(
            {0, 0,
             QStringLiteral("--format %1 只读%2，这个文件不是。")
                 .arg(readerFor(*format).name, readerFor(*format).title)});
        return out;
    }
    const SourceText text = decodeSource(bytes, fileName);
    out.format = format;
    if (!text.readable) {
        out.parsed.problems = text.problems;
        return out;
    }
    if (!out.format) {
        out.format = detectFormat(text.lines);
        out.formatRecognised = out.format.has_value();
    }
    // Refers to the member, not to its present content, so after out.parsed is assigned below it
    // names the problems the reader reported.
    std::vector<SourceProblem>& problems = out.parsed.problems;
    if (!out.format) {
        problems = text.problems;
        problems.push_back({0, 0,
                            QStringLiteral("认不出题目文件的格式；请用 --format %1 指定。")
                                .arg(namesToChooseFrom())});
        return out;
    }
    out.parsed = readerFor(*out.format).read(text.lines);
    // Done before checkRead, so that questions left out for a missing picture are not checked as
    // well.
    if (!baseDir.isEmpty())
        leaveOutMissingExportPictures(out.parsed, baseDir);
    // Decoding problems go in front of those the reader found.
    problems.insert(problems.begin(), text.problems.begin(), text.problems.end());
    checkRead(out);
    return out;
}

ReadSource readSourceFile(const QString& path, std::optional<SourceFormat> format) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        ReadSource out;
        out.format = format;
        out.parsed.problems.push_back({0, 0, QStringLiteral("无法读取题目文件 %1。").arg(path)});
        return out;
    }
    ReadSource out = readSource(file.readAll(), format, QFileInfo(path).absolutePath(), path);
    // The pictures its questions name, as drawing will load them.
    const QDir base = QFileInfo(path).absoluteDir();
    // Only questions that survived readSource are looked at. Their picture problems are appended
    // at the end, so the list is not in line order.
    for (const SourceQuestion& q : out.parsed.questions) {
        const TeacherPicture picture = teacherPictureOf(q, base);
        if (!picture.problem.isEmpty())
            out.parsed.problems.push_back({q.number, q.pictureLine, picture.problem});
    }
    return out;
}

} // namespace authoring
