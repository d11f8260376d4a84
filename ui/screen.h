#pragma once

#include <QSize>

namespace ui {

// Logical size of the primary screen, or the size a test has set.
QSize primaryScreenSize();

// Tests set a screen size; an invalid size restores the real screen.
void setScreenSizeOverride(const QSize& size);

} // namespace ui
