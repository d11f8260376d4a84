/*
 * Carries a source from bytes to drawn pictures. readSource supplies the questions and problems,
 * drawQuestionPictures receives both, and the problems are sorted only after that step.
 * renderSourceFile opens the file and passes on its folder and name.
 */
#include "source_render.h"

#include "source_reading.h"

#include <QFile>
#include <QFileInfo>

namespace authoring {

RenderedSource renderSource(const QByteArray& bytes, const QString& baseDir,
                            std::optional<SourceFormat> format, const RenderProgress& progress,
                            const QString& fileName) {
    RenderedSource out;
    ReadSource read = readSource(bytes, format, baseDir, fileName);
    out.format = read.format;
    out.formatRecognised = read.formatRecognised;
    // Only the problems are moved out: describeSkipped and the drawing still use the rest of
    // read.parsed.
    out.problems = std::move(read.parsed.problems);
    for (const SkippedLine& skipped : read.parsed.skipped)
        out.warnings << describeSkipped(skipped, read.parsed);
    out.warnings << read.warnings;
    out.skipped = read.parsed.skipped;
    out.leftOutQuestions = read.parsed.leftOutQuestions;
    // Without a format there are no questions to draw, and the problems already say why. A given
    // format whose file was refused passes this test and goes on with no questions.
    if (!out.format)
        return out;

    QuestionPictures drawn =
        drawQuestionPictures(read.parsed.questions, baseDir, out.problems, progress);
    sortProblems(out.problems);
    out.questions = std::move(drawn.questions);
    out.proofPages = std::move(drawn.proofPages);
    out.warnings << drawn.warnings;
    return out;
}

RenderedSource renderSourceFile(const QString& path, std::optional<SourceFormat> format,
                                const RenderProgress& progress) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        RenderedSource out;
        out.format = format;
        out.problems.push_back({0, 0, QStringLiteral("无法读取题目文件 %1。").arg(path)});
        return out;
    }
    return renderSource(file.readAll(), QFileInfo(path).absolutePath(), format, progress, path);
}

} // namespace authoring
