// The mock exam: start with its draw, previous, next, the answers, hand-in.
#include "bank_operations.h"
#include "control_states.h"
#include "handler_state.h"
#include "question_display.h"
#include "quiz_branches.h"
#include "quiz_state.h"
#include "test_main.h"

#include "database/dataset/dataset.h"
#include "ui/dialogs.h"
#include "ui/painting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool IsSlot(qint32 n) {
    return n >= 1 && n <= ExamSize;
}

// Loads the question of the slot in CurrentNumber.
void ShowExamSlot(TForm_main& form) {
    if (!MoveToRecord(form, ExamQuestions[CurrentNumber]))
        return;
    ShowCurrentQuestion(form, CurrentNumber);
}

} // namespace

void TForm_main::BitBtn3Click() {
    // An exam needs the open question query and at least 20 questions; without
    // them it is refused before anything changes.
    OpenQuestionQuery(*this);
    if (!ADOQuery1->active())
        return; // the query's own box has told the user
    if (ADOQuery1->recordCount() < ExamSize) {
        ui::showMessageBox(ui::BoxIcon::Information, QStringLiteral("提示"),
                           QStringLiteral("题库中的题目不足20道，无法进行模拟考试。"));
        return;
    }

    HandlerState& state = handlerState(*this);
    state.activityStarted = true;
    state.practicePositionSet = false;
    QuizMode = ModeExam;
    BitBtn7->setEnabled(false);
    BitBtn3->hide();
    BitBtn1->hide();
    Label3->show();
    Label4->show();
    Edit1->show();
    EnableThenShow({BitBtn8, BitBtn9, BitBtn10, BitBtn11});
    DisableThenHide({BitBtn_GoTo, Edit_Complete, Label_ExerciseNum});
    Edit1->clear();
    Label5->setText(QString());

    // The correct answers belong to the draw: a slot whose question has no
    // answer or no picture must not keep one from an earlier exam.
    ShuffleNumbers(ShuffleBuffer, ADOQuery1->recordCount());
    for (int k = 1; k <= ExamSize; ++k) {
        ExamQuestions[k] = ShuffleBuffer[k];
        CorrectAnswers[k].clear();
    }

    if (!MoveToRecord(*this, ExamQuestions[1]))
        return;
    if (ShowCurrentQuestion(*this, 1) == ShowResult::EmptyPicture)
        return;
    if (ADOQuery1->active()) {
        CurrentNumber = 1;
        ShowNumberLabel(*this);
        ClearAnswerCard(*this);
        for (int k = 1; k <= ExamSize; ++k)
            GivenAnswers[k].clear();
    }
}

// An exam start that stopped early (its first question had no picture)
// leaves CurrentNumber outside the slots; moving then goes to slot 1.

void ExamPrevious(TForm_main& form) {
    if (!IsSlot(CurrentNumber))
        CurrentNumber = 1;
    else if (CurrentNumber > 1)
        --CurrentNumber;
    ShowNumberLabel(form);
    ShowExamSlot(form);
}

void ExamNext(TForm_main& form) {
    if (!IsSlot(CurrentNumber))
        CurrentNumber = 1;
    else if (CurrentNumber < ExamSize)
        ++CurrentNumber;
    ShowNumberLabel(form);
    ShowExamSlot(form);
}

void TForm_main::BitBtn8Click() {
    AnswerClick(QStringLiteral("A"));
}
void TForm_main::BitBtn9Click() {
    AnswerClick(QStringLiteral("B"));
}
void TForm_main::BitBtn10Click() {
    AnswerClick(QStringLiteral("C"));
}
void TForm_main::BitBtn11Click() {
    AnswerClick(QStringLiteral("D"));
}

void TForm_main::AnswerClick(const QString& letter) {
    if (!IsSlot(CurrentNumber))
        return; // no exam question is on screen
    GivenAnswers[CurrentNumber] = letter;
    ShowGivenAnswer(*this, CurrentNumber, letter);
}

void HandInExam(TForm_main& form) {
    form.BitBtn7->setEnabled(true);
    form.BitBtn1->show();
    form.BitBtn3->show();
    int score = 0;
    for (int k = 1; k <= ExamSize; ++k) {
        if (!GivenAnswers[k].isEmpty() && !CorrectAnswers[k].isEmpty() &&
            GivenAnswers[k] == CorrectAnswers[k])
            score += PointsPerQuestion;
        else
            MarkAnswerWrong(form, k);
    }
    form.Label5->setText(QString::number(score));
    ui::paintPendingNow(Form_main);
}
