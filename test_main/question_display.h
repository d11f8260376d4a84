#pragma once

#include <QtGlobal>

class TForm_main;

enum class ShowResult { Shown, EmptyPicture, Failed };

// Puts the question query's cursor on question n; false when that failed
// (the caller then ends its handler without a message).
bool MoveToRecord(TForm_main& form, qint32 n);

// Loads the picture and answer of the question under the cursor; slot is
// the exam slot 1..20, or 0 outside an exam. EmptyPicture changes nothing.
// Failed has shown its box; a picture that does not decode leaves the
// previous one on screen, but its question's answer is recorded.
ShowResult ShowCurrentQuestion(TForm_main& form, int slot = 0);
