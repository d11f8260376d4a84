#include "question_pictures.h"

#include "drawing_threads.h"
#include "font_coverage.h"
#include "picture_style.h"
#include "proof_sheet.h"
#include "question_drawing.h"
#include "question_layout.h"
#include "teacher_picture.h"
#include "work_in_order.h"

#include "questionbank/exam_size.h"

#include <QDir>

namespace authoring {

namespace {

struct LaidOutQuestion {
    const SourceQuestion* question = nullptr;
    QuestionLayout layout;
    QImage teacherPicture;
};

// The questions of one proof page as PNG files, and the page.
struct DrawnPage {
    std::vector<QByteArray> pictures;
    QByteArray proof;
};

// Proof page `page` (from 1) drawn, with each of its questions: a page at a
// time is what one thread draws, so that the proof pages are drawn on every
// core too and each thread holds one page.
DrawnPage drawPage(const std::vector<LaidOutQuestion>& laidOut, int page) {
    const int total = int(laidOut.size());
    ProofPage proof(page, total);
    DrawnPage drawn;
    const ProofPageQuestions shown = proofPageQuestions(page, total);
    for (int i = shown.first; i < shown.end; ++i) {
        const LaidOutQuestion& laid = laidOut[size_t(i)];
        const QImage picture = drawQuestion(laid.layout, laid.teacherPicture);
        drawn.pictures.push_back(encodePng(picture));
        proof.add(laid.question->number, laid.question->answer, picture);
    }
    drawn.proof = proof.finish();
    return drawn;
}

// Whether any problem belongs to question `number`.
bool hasProblems(const std::vector<SourceProblem>& problems, int number) {
    for (const SourceProblem& p : problems) {
        if (p.question == number)
            return true;
    }
    return false;
}

} // namespace

QuestionPictures drawQuestionPictures(const std::vector<SourceQuestion>& questions,
                                      const QString& baseDir, std::vector<SourceProblem>& problems,
                                      const RenderProgress& progress, int threads) {
    QuestionPictures out;
    const QDir base(baseDir);
    std::vector<LaidOutQuestion> laidOut;
    for (const SourceQuestion& q : questions) {
        // A problem when the teacher's picture is missing or not one the tool reads.
        const TeacherPicture teacher = teacherPictureOf(q, base);
        if (!teacher.problem.isEmpty())
            problems.push_back({q.number, q.pictureLine, teacher.problem});
        const QImage& picture = teacher.image;
        if (q.otherKind)
            continue;
        LayoutResult laid = layOutQuestion(q, picture.size());
        if (!laid.layout && q.sharedProgram) {
            out.warnings << QStringLiteral("注意：第 %1 题（第 %2 行）没有做成图片，不放进题库："
                                           "它连同前面的程序一起画不下，程序分成两栏也不行（%3）")
                                .arg(q.number)
                                .arg(q.line)
                                .arg(laid.problem);
            continue;
        }
        if (!laid.layout) {
            problems.push_back({q.number, laid.line > 0 ? laid.line : q.line, laid.problem});
            continue;
        }
        if (!hasProblems(problems, q.number))
            laidOut.push_back({&q, *laid.layout, picture});
    }
    if (!problems.empty())
        return out;

    if (threads == 0) {
        const DrawingThreads chosen = drawingThreads();
        threads = chosen.count;
        if (!chosen.warning.isEmpty())
            out.warnings << chosen.warning;
    }
    // The laying out has installed the font substitutes (textFont()) on this
    // thread before any drawing thread starts.
    const int total = int(laidOut.size());
    const int pages = proofPageCount(total);
    std::vector<DrawnPage> drawn(static_cast<size_t>(pages));
    runInOrder(
        pages, threads, 2 * threads,
        [&laidOut, &drawn](int page) { drawn[size_t(page)] = drawPage(laidOut, page + 1); },
        [&](int page) {
            DrawnPage done = std::move(drawn[size_t(page)]);
            for (QByteArray& png : done.pictures) {
                const SourceQuestion& q = *laidOut[out.questions.size()].question;
                out.questions.push_back({q.number, q.line, q.answer, std::move(png)});
                if (progress)
                    progress(int(out.questions.size()), total);
            }
            out.proofPages.push_back(std::move(done.proof));
        });

    if (int(out.questions.size()) < questionbank::kExamSize)
        out.warnings << QStringLiteral("注意：只有 %1 道题；模拟考试要从题库里抽 %2 道题。")
                            .arg(out.questions.size())
                            .arg(questionbank::kExamSize);
    if (chineseFaceFound())
        out.warnings << missingCharacterWarnings(questions);
    else
        out.warnings << QStringLiteral("注意：没有找到中文字体 AR PL UMing（Debian 软件包 "
                                       "fonts-arphic-uming），改用了 %1。")
                            .arg(resolvedTextFamily());
    return out;
}

} // namespace authoring
