#pragma once

namespace ui {

// Maps the designed faces 楷体_GB2312, 宋体 and MS Sans Serif onto installed
// fonts (a Kai face, a Song/Ming face, a plain sans), first loading the fonts
// shipped in the folder "fonts" beside the program. Call once after the
// application object exists.
void installFontSubstitutes();

} // namespace ui
