#include "source_render.h"

#include "aiken_parser.h"
#include "chengxiu_parser.h"
#include "format_detection.h"
#include "gift_parser.h"
#include "picture_style.h"
#include "proof_sheet.h"
#include "question_checks.h"
#include "question_drawing.h"
#include "question_layout.h"
#include "source_text.h"

#include "png_decode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace authoring {

namespace {

ParsedSource parse(SourceFormat format, const QStringList& lines) {
    switch (format) {
    case SourceFormat::Chengxiu:
        return parseChengxiuSource(lines);
    case SourceFormat::Aiken:
        return parseAikenSource(lines);
    case SourceFormat::Gift:
        return parseGiftSource(lines);
    }
    return ParsedSource();
}

// The teacher's picture of a question, decoded as the program decodes
// pictures; a problem when it is missing or not a PNG file.
QImage loadTeacherPicture(const SourceQuestion& q, const QDir& base,
                          std::vector<SourceProblem>& problems) {
    if (q.picture.isEmpty())
        return QImage();
    const QString path = base.filePath(q.picture);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        problems.push_back(
            {q.number, q.pictureLine, QStringLiteral("找不到图片文件 %1。").arg(q.picture)});
        return QImage();
    }
    const pic::PngDecodeResult decoded = pic::decodePng(file.readAll());
    if (!decoded.ok()) {
        problems.push_back({q.number, q.pictureLine,
                            QStringLiteral("图片文件 %1 不是有效的 PNG 图片（%2）。")
                                .arg(q.picture, decoded.problem)});
        return QImage();
    }
    return *decoded.image;
}

struct CheckedQuestion {
    const SourceQuestion* question = nullptr;
    QuestionLayout layout;
    QImage teacherPicture;
};

} // namespace

RenderedSource renderSource(const QByteArray& bytes, const QString& baseDir,
                            std::optional<SourceFormat> format, const RenderProgress& progress) {
    RenderedSource out;
    const SourceText text = decodeSource(bytes);
    out.problems = text.problems;
    out.format = format;
    if (!out.format) {
        out.format = detectFormat(text.lines);
        out.formatRecognised = out.format.has_value();
    }
    if (!out.format) {
        out.problems.push_back(
            {0, 0,
             QStringLiteral("认不出题目文件的格式；请用 --format chengxiu、aiken 或 gift 指定。")});
        return out;
    }

    ParsedSource parsed = parse(*out.format, text.lines);
    out.problems.insert(out.problems.end(), parsed.problems.begin(), parsed.problems.end());
    if (parsed.questions.empty())
        out.problems.push_back({0, 0, QStringLiteral("文件里没有找到题目。")});

    const QDir base(baseDir);
    std::vector<CheckedQuestion> checked;
    for (const SourceQuestion& q : parsed.questions) {
        const size_t before = out.problems.size();
        checkQuestion(q, out.problems);
        const QImage picture = loadTeacherPicture(q, base, out.problems);
        if (q.otherKind)
            continue;
        LayoutResult laid = layOutQuestion(q, picture.size());
        if (!laid.layout) {
            out.problems.push_back({q.number, q.line, laid.problem});
            continue;
        }
        if (out.problems.size() == before)
            checked.push_back({&q, *laid.layout, picture});
    }
    std::stable_sort(
        out.problems.begin(), out.problems.end(),
        [](const SourceProblem& a, const SourceProblem& b) { return a.line < b.line; });
    if (!out.ok())
        return out;

    ProofSheets proof(int(checked.size()));
    for (const CheckedQuestion& c : checked) {
        const SourceQuestion& q = *c.question;
        const QImage image = drawQuestion(c.layout, c.teacherPicture);
        out.questions.push_back({q.number, q.line, q.answer, encodePng(image)});
        proof.add(q.number, q.answer, image);
        if (progress)
            progress(int(out.questions.size()), int(checked.size()));
    }
    out.proofPages = proof.finish();

    if (int(out.questions.size()) < kExamQuestions)
        out.warnings << QStringLiteral("注意：只有 %1 道题；模拟考试要从题库里抽 %2 道题。")
                            .arg(out.questions.size())
                            .arg(kExamQuestions);
    if (!chineseFaceFound())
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
