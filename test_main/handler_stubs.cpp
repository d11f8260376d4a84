// Temporary empty handlers until the practice, exam and start-number field
// code lands; each definition here is removed as its real one is written.
#include "test_main.h"

#include <QEvent>

void TForm_main::BitBtn1Click() {}
void TForm_main::BitBtn5Click() {}
void TForm_main::BitBtn6Click() {}
void TForm_main::BitBtn7Click() {}
void TForm_main::BitBtn3Click() {}
void TForm_main::BitBtn2Click() {}
void TForm_main::BitBtn8Click() {}
void TForm_main::BitBtn9Click() {}
void TForm_main::BitBtn10Click() {}
void TForm_main::BitBtn11Click() {}
void TForm_main::Edit_CompleteEnter() {}
void TForm_main::Edit_CompleteExit() {}
bool TForm_main::Edit_CompleteKeyPress(QChar&) { return true; }
void TForm_main::BitBtn_GoToClick() {}
bool TForm_main::eventFilter(QObject* watched, QEvent* event) { return TfmForm::eventFilter(watched, event); }
