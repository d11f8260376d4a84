// Sequential practice: start, previous, next, the answer, the end, go-to.
#include "bank_operations.h"
#include "control_states.h"
#include "handler_state.h"
#include "question_display.h"
#include "quiz_branches.h"
#include "quiz_state.h"
#include "test_main.h"

#include "database/dataset/dataset.h"
#include "runtime/conversions.h"
#include "ui/painting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

qint32 FieldNumber(const TForm_main& form) {
    return rtl::strToIntDef(form.Edit_Complete->text(), 1);
}

// The common end of the practice start and go-to: the question with the
// number in the start-number field.
void ShowFieldQuestion(TForm_main& form) {
    form.ADOQuery1->first(); // not guarded: a query that is not open ends the handler here
    if (!MoveToRecord(form, FieldNumber(form)))
        return;
    if (ShowCurrentQuestion(form) == ShowResult::EmptyPicture)
        return;
    // A number outside the bank leaves the cursor on its first or last
    // question; the number shown (and later stored) is that question's.
    const int position = form.ADOQuery1->recNo();
    CurrentNumber = position > 0 ? position : FieldNumber(form);
    handlerState(form).practicePositionSet = true;
    ShowNumberLabel(form);
}

} // namespace

void TForm_main::BitBtn1Click() {
    handlerState(*this).activityStarted = true;
    QuizMode = ModePractice;
    BitBtn1->hide();
    BitBtn2->setText(QStringLiteral("结束练习"));
    BitBtn3->hide();
    DisableThenHide({BitBtn8, BitBtn9, BitBtn10, BitBtn11});
    EnableThenShow({BitBtn_GoTo, Edit_Complete, Label_ExerciseNum});
    ReadPracticeProgress(*this);
    OpenQuestionQuery(*this);
    ShowFieldQuestion(*this);
}

void PracticePrevious(TForm_main& form) {
    dataset::Query& query = *form.ADOQuery1;
    // A query that is not open counts as standing at its start.
    if (!query.active() || query.bof())
        return;
    query.prior();
    if (CurrentNumber > 1)
        --CurrentNumber;
    ShowNumberLabel(form);
    ShowCurrentQuestion(form);
}

void PracticeNext(TForm_main& form) {
    dataset::Query& query = *form.ADOQuery1;
    if (query.eof())
        return;
    query.next();
    if (CurrentNumber < query.recordCount())
        ++CurrentNumber;
    ShowNumberLabel(form);
    ShowCurrentQuestion(form);
}

void TForm_main::BitBtn7Click() {
    if (!handlerState(*this).activityStarted)
        return;
    Label10->setText(QStringLiteral("答案是 ") + CurrentAnswer);
    ui::paintPendingNow(Form_main);
}

void EndPractice(TForm_main& form) {
    form.BitBtn1->show();
    form.BitBtn2->setText(QStringLiteral("交    卷"));
    form.BitBtn7->setEnabled(true);
    form.BitBtn3->show();
    // Only a number reached in a practice is progress worth keeping.
    if (handlerState(form).practicePositionSet)
        SavePracticeProgress(form);
}

void TForm_main::BitBtn_GoToClick() {
    if (QuizMode == ModeExam)
        return;
    OpenQuestionQuery(*this);
    ShowFieldQuestion(*this);
}
