#pragma once

namespace bank {

// Keeps Qt's own diagnostics ("QStandardPaths: XDG_RUNTIME_DIR not set",
// font database notes and the like) out of the tool's messages; a fatal
// message still ends the program. Call before the application object is made.
void silenceQtMessages();

} // namespace bank
