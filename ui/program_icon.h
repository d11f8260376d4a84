#pragma once

#include <QIcon>

namespace ui {

// The program's icon at 16, 32, 48 and 256 pixels, for the window title and
// the task bar.
QIcon programIcon();

} // namespace ui
