#pragma once

// The questions of a source drawn: each laid out with its teacher's picture
// and painted as its picture, and the proof sheets. From the question model
// alone, whichever reader gave it.

#include "question_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace authoring {

struct RenderedQuestion {
    int number = 0;
    int line = 0;
    QString answer; // "A" ... "D"
    QByteArray png; // 754 × 320
};

struct QuestionPictures {
    std::vector<RenderedQuestion> questions;
    std::vector<QByteArray> proofPages; // PNG files
    QStringList warnings; // fewer questions than an exam draws, characters no face has
};

// Called after each question drawn, with the questions drawn so far and in all.
using RenderProgress = std::function<void(int drawn, int total)>;

// Lays out each question with its teacher's picture (named relative to
// `baseDir`); a picture that cannot be used and a question that does not fit
// are added to `problems`, which already holds those of the reading. Only
// when it is then empty are the questions drawn, and the proof sheets.
// The pictures are drawn on `threads` threads (0: as drawingThreads() says),
// the same to the byte on any number; `progress` is called on the calling
// thread for every question in order, a proof page of them at a time.
// Needs a QGuiApplication.
QuestionPictures drawQuestionPictures(const std::vector<SourceQuestion>& questions,
                                      const QString& baseDir, std::vector<SourceProblem>& problems,
                                      const RenderProgress& progress = {}, int threads = 0);

} // namespace authoring
