#pragma once

class QKeyEvent;

namespace ui {

// A key held down repeats: the platform sends further presses of it until it
// is released. Qt flags such presses as auto-repeat, but on X11 it misses
// many of them, which then arrive as a release and a press bearing the same
// time stamp. The watch sees every key event of the application and tells
// the repeats from fresh presses either way.

// Starts the watch (once; later calls do nothing). Call it outside event
// delivery, e.g. while a window is being made.
void watchKeyRepeats();

// Whether the press repeats a key held down. Without the watch only Qt's
// own flag counts.
bool isKeyRepeat(const QKeyEvent& press);

} // namespace ui
