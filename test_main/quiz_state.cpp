/*
 * Keeps the state shared by practice and exam in globals and writes to the answer cells on the
 * window. Slots count from 1 to ExamSize, and answerCell alone turns a slot into an array index.
 * FormCreate runs InitQuizState and then PrepareAnswerCard while the window is being built.
 */
#include "quiz_state.h"

#include "test_main.h"

#include <QApplication>
#include <QPalette>

qint32 ExamQuestions[ExamSize + 1] = {};
qint32 CurrentNumber = 0;
qint32 QuizMode = 0;
QString CorrectAnswers[ExamSize + 1];
QString GivenAnswers[ExamSize + 1];
QString CurrentAnswer;
QString ProgramVersion;
rand_t ShuffleBuffer;

namespace {

// Slot 1 is index 0 and slot 20 is index 19. Outside that range the result is null, which
// ShowGivenAnswer and MarkAnswerWrong test for, so they ignore such a slot.
QLineEdit* answerCell(TForm_main& form, int slot) {
    if (slot < 1 || slot > ExamSize)
        return nullptr;
    return form.AnswerCells[slot - 1];
}

void setCellColour(QLineEdit* cell, const QColor& colour) {
    // A changed copy is set back, so the cell's colours other than Base survive.
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Base, colour);
    cell->setPalette(palette);
}

// The system window colour, which is also the cells' designed colour.
QColor windowColour() {
    return QApplication::palette().color(QPalette::Base);
}

} // namespace

void ResetQuizStateToLoad() {
    for (int i = 0; i <= ExamSize; ++i) {
        ExamQuestions[i] = 0;
        CorrectAnswers[i].clear();
        GivenAnswers[i].clear();
    }
    CurrentNumber = 0;
    QuizMode = 0;
    CurrentAnswer.clear();
    ProgramVersion.clear();
    ShuffleBuffer.clear();
}

// Slots start in bank order, so slot 7 holds question 7. CurrentNumber and CurrentAnswer are left
// alone.
void InitQuizState() {
    QuizMode = ModePractice;
    for (int i = 1; i <= ExamSize; ++i) {
        ExamQuestions[i] = i;
        CorrectAnswers[i].clear();
        GivenAnswers[i].clear();
    }
}

void PrepareAnswerCard(TForm_main& form) {
    for (int k = 1; k <= ExamSize; ++k)
        answerCell(form, k)->clear();
    for (int k = 1; k <= ExamSize; ++k)
        answerCell(form, k)->setReadOnly(true);
}

void ClearAnswerCard(TForm_main& form) {
    for (int k = 1; k <= ExamSize; ++k)
        answerCell(form, k)->clear();
    // Takes away the red that MarkAnswerWrong gave to cells.
    for (int k = 1; k <= ExamSize; ++k)
        setCellColour(answerCell(form, k), windowColour());
}

void ShowGivenAnswer(TForm_main& form, int slot, const QString& letter) {
    if (QLineEdit* cell = answerCell(form, slot))
        cell->setText(QStringLiteral("   ") + letter);
}

void MarkAnswerWrong(TForm_main& form, int slot) {
    if (QLineEdit* cell = answerCell(form, slot))
        setCellColour(cell, QColor(255, 0, 0));
}
