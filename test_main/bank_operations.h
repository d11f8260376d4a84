#pragma once

#include <QString>

class TForm_main;

// The window's bank steps: connection, question query, version line and
// progress. Each calls the bank layer, puts its results on the controls and
// turns its failures into the window's boxes.
void ConnectQuestionBank(TForm_main& form);
// Opens the question query when it is not open; with the bank-size line at start-up.
void OpenQuestionQuery(TForm_main& form, bool withBankSizeLine = false);
void ShowBankVersion(TForm_main& form);
void ReadPracticeProgress(TForm_main& form);
void SavePracticeProgress(TForm_main& form);

// The program folder (the folder of the executable, with a trailing
// separator); tests may point it elsewhere.
QString ProgramFolder();
void SetProgramFolderOverride(const QString& folder);

// The database password: setting DatabasePassword in group [bank] of
// data.ini in the program folder. Throws the bank layer's errors when the
// file or the setting is missing.
QString DatabasePassword();
