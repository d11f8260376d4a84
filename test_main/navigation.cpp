// The buttons shared by practice and exam: each looks at the mode and runs
// that activity's branch.
#include "handler_state.h"
#include "quiz_branches.h"
#include "quiz_state.h"
#include "test_main.h"

#include "database/dataset/dataset.h"

#include <QLabel>

void ShowNumberLabel(TForm_main& form) {
    form.Label9->setText(QString::number(CurrentNumber) + QStringLiteral("、"));
    form.Label10->setText(QString());
}

// Before the first practice or exam there is no question to move from, no
// answer to show and nothing to hand in or store: the buttons do nothing.

void TForm_main::BitBtn5Click() {
    if (!handlerState(*this).activityStarted)
        return;
    if (QuizMode == ModeExam)
        ExamPrevious(*this);
    else
        PracticePrevious(*this);
}

void TForm_main::BitBtn6Click() {
    if (!handlerState(*this).activityStarted)
        return;
    if (!ADOQuery1->active())
        return;
    if (QuizMode == ModeExam)
        ExamNext(*this);
    else
        PracticeNext(*this);
}

void TForm_main::BitBtn2Click() {
    if (!handlerState(*this).activityStarted)
        return;
    if (QuizMode == ModeExam)
        HandInExam(*this);
    else
        EndPractice(*this);
}
