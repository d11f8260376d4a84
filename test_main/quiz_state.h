#pragma once

#include "questionbank/exam_size.h"

#include <QString>
#include <QVector>

class TForm_main;

// The quiz state shared by the practice and exam handlers.
constexpr int ExamSize = questionbank::kExamSize;
constexpr int PointsPerQuestion = 5;
constexpr int ModePractice = 1;
constexpr int ModeExam = 2;

using rand_t = QVector<qint32>; // the draw buffer: element 0 a countdown, 1..N an order

extern qint32 ExamQuestions[ExamSize + 1]; // slots 1..20; index 0 unused
extern qint32 CurrentNumber;
extern qint32 QuizMode;
extern QString CorrectAnswers[ExamSize + 1];
extern QString GivenAnswers[ExamSize + 1];
extern QString CurrentAnswer;
extern QString ProgramVersion;
extern rand_t ShuffleBuffer;

// Back to the values at program load (for tests).
void ResetQuizStateToLoad();

void InitQuizState();
void PrepareAnswerCard(TForm_main& form);
void ClearAnswerCard(TForm_main& form);
void ShowGivenAnswer(TForm_main& form, int slot, const QString& letter);
void MarkAnswerWrong(TForm_main& form, int slot);

// Fills the buffer with a random order of 1..N (element 0 ends as 0).
void ShuffleNumbers(rand_t& buffer, qint32 n);
