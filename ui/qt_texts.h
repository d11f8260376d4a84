#pragma once

// Qt's own texts in Chinese: the buttons of the standard boxes ("确定"), the
// right-click menu of an edit field, and the rest of what Qt itself shows,
// from Qt's Simplified Chinese translation built into the program.

namespace ui {

// Installs the translation on the application; false when it cannot be
// loaded (the texts then stay Qt's English ones).
bool installChineseQtTexts();

} // namespace ui
