#pragma once

// Helpers for the practice, exam and start-number field tests.

#include "support_banks.h"

#include <QStringList>

namespace support {

// The question whose picture is on screen (the fixture pictures are 40 + n
// pixels wide), 0 when none is shown.
int shownQuestion(const TForm_main& window);

// The fixture bank of `questions` questions; a JPEG-like byte string that is
// no PNG for "a picture that cannot be shown".
BankSpec bankOf(int questions);
QByteArray notAPng();

// Recorded boxes as "title|text", oldest first; clears the record.
QStringList takeBoxes(MainWindowRun& run);

// Shows the window and waits until it is the active window.
bool showActive(TForm_main& window);

} // namespace support
