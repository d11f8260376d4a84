#pragma once

class TForm_main;

// The window's keys besides Tab:
// - Space and Enter (main or keypad) click the focused button;
// - while the focus is not in an edit field, A, B, C, D click "A" ... "D",
//   Page Up and Left click "上一题", Page Down and Right click "下一题",
//   each only when that button is shown and enabled.
// Each press is one click whose result is painted before the next key is
// handled; the repeats of a key held down click nothing.
void InstallKeyboard(TForm_main& form);
