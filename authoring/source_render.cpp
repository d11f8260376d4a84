/*
 * Takes a source from bytes to finished pictures in two passes. The first loads each question's
 * picture and lays the question out, collecting problems; the second draws, and runs only when no
 * problem was found at all. So a source yields either all its pictures or a full list of what is
 * wrong. Warnings never stop the drawing.
 */
#include "source_render.h"

#include "font_coverage.h"
#include "paste_lines.h"
#include "picture_style.h"
#include "proof_sheet.h"
#include "question_drawing.h"
#include "question_layout.h"
#include "source_reading.h"
#include "teacher_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace authoring {

namespace {

// The teacher's picture of a question, a problem when it is missing or not
// a picture the tool reads.
QImage loadTeacherPicture(const SourceQuestion& q, const QDir& base,
                          std::vector<SourceProblem>& problems) {
    // A null image stands for no picture, whether none is named or the file cannot be opened; only
    // the second is a problem.
    if (q.picture.isEmpty())
        return QImage();
    const QString path = base.filePath(q.picture);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        problems.push_back(
            {q.number, q.pictureLine, QStringLiteral("找不到图片文件 %1。").arg(q.picture)});
        return QImage();
    }
    const TeacherPicture picture = decodeTeacherPicture(file.readAll(), q.picture);
    if (!picture.problem.isEmpty())
        problems.push_back({q.number, q.pictureLine, picture.problem});
    return picture.image;
}

struct CheckedQuestion {
    // Points into the parsed questions, which must outlive this and must not be moved or resized
    // meanwhile.
    const SourceQuestion* question = nullptr;
    QuestionLayout layout;
    QImage teacherPicture;
};

// The problems that belong to question `number`.
bool hasProblems(const std::vector<SourceProblem>& problems, int number) {
    for (const SourceProblem& p : problems) {
        if (p.question == number)
            return true;
    }
    return false;
}

} // namespace

RenderedSource renderSource(const QByteArray& bytes, const QString& baseDir,
                            std::optional<SourceFormat> format, const RenderProgress& progress) {
    RenderedSource out;
    ReadSource read = readSource(bytes, format);
    out.format = read.format;
    out.formatRecognised = read.formatRecognised;
    // Only the problems are moved out; `read` keeps the questions, which `checked` points to until
    // the end.
    out.problems = std::move(read.parsed.problems);
    for (const SkippedLine& skipped : read.parsed.skipped)
        out.warnings << describeSkipped(skipped.line, skipped.text);
    out.warnings << read.warnings;
    out.skipped = read.parsed.skipped;
    // Without a format nothing was parsed, and the problems already say why.
    if (!out.format)
        return out;

    const QDir base(baseDir);
    std::vector<CheckedQuestion> checked;
    for (const SourceQuestion& q : read.parsed.questions) {
        // Comes before the skip below, so a missing picture is also reported for a question of
        // another kind.
        const QImage picture = loadTeacherPicture(q, base, out.problems);
        if (q.otherKind)
            continue;
        LayoutResult laid = layOutQuestion(q, picture.size());
        if (!laid.layout) {
            out.problems.push_back({q.number, laid.line > 0 ? laid.line : q.line, laid.problem});
            continue;
        }
        // Laying out goes on after a problem, so one run reports the problems of every question;
        // only those without any are kept.
        if (!hasProblems(out.problems, q.number))
            checked.push_back({&q, *laid.layout, picture});
    }
    // Problems from reading, pictures and layout are mixed up to here, so they are sorted before
    // either return below.
    sortProblems(out.problems);
    if (!out.ok())
        return out;

    ProofSheets proof(int(checked.size()));
    for (const CheckedQuestion& c : checked) {
        const SourceQuestion& q = *c.question;
        const QImage image = drawQuestion(c.layout, c.teacherPicture);
        out.questions.push_back({q.number, q.line, q.answer, encodePng(image)});
        proof.add(q.number, q.answer, image);
        // An empty callback is allowed. The question is already added, so the count runs from 1 to
        // the total.
        if (progress)
            progress(int(out.questions.size()), int(checked.size()));
    }
    out.proofPages = proof.finish();

    if (int(out.questions.size()) < questionbank::kExamSize)
        out.warnings << QStringLiteral("注意：只有 %1 道题；模拟考试要从题库里抽 %2 道题。")
                            .arg(out.questions.size())
                            .arg(questionbank::kExamSize);
    // Missing characters are looked for only when the expected Chinese face is there; otherwise
    // one warning names the face used instead.
    if (chineseFaceFound())
        out.warnings << missingCharacterWarnings(read.parsed.questions);
    else
        out.warnings << QStringLiteral("注意：没有找到中文字体 AR PL UMing（Debian 软件包 "
                                       "fonts-arphic-uming），改用了 %1。")
                            .arg(resolvedTextFamily());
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
    // The folder of the source file becomes the base for picture names, whatever the working
    // directory is.
    return renderSource(file.readAll(), QFileInfo(path).absolutePath(), format, progress);
}

QString describeProblem(const SourceProblem& p) {
    if (p.question > 0 && p.line > 0)
        return QStringLiteral("第 %1 题（第 %2 行）：%3").arg(p.question).arg(p.line).arg(p.text);
    if (p.line > 0)
        return QStringLiteral("第 %1 行：%2").arg(p.line).arg(p.text);
    return p.text;
}

} // namespace authoring
