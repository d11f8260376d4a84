#pragma once

class TForm_main;

// The branches of the buttons shared by practice and exam ("上一题",
// "下一题", and BitBtn2: "结束练习" / "交    卷").
void PracticePrevious(TForm_main& form);
void PracticeNext(TForm_main& form);
void EndPractice(TForm_main& form);
void ExamPrevious(TForm_main& form);
void ExamNext(TForm_main& form);
void HandInExam(TForm_main& form);

// Number label: CurrentNumber followed by "、"; the answer label is emptied.
void ShowNumberLabel(TForm_main& form);
