#pragma once

#include <exception>
#include <functional>

namespace ui {

// Start-up may end the program before the window is shown: it asks for it
// here, and the program entry checks before it runs the event loop.
void requestTermination();
bool terminationRequested();
void resetTermination(); // for tests

// Runs a handler; an exception it lets through ends the handler and is shown
// in the standard error box with the error's own text. Qt does not let
// exceptions cross its event loop, so every connected handler goes through here.
void runGuarded(const std::function<void()>& handler);

} // namespace ui
