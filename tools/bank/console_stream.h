#pragma once

// Writing the tool's UTF-8 text to stdout or stderr. Free of Qt, so that the
// Windows part compiles on its own.

#include <cstddef>

namespace bank {

enum class Stream { Out, Err };

// Into a Windows console the text goes as UTF-16 (WriteConsoleW), so that
// Chinese reads right whatever the console's code page (936 on a Chinese
// Windows); into a pipe or a file, and on other systems, the UTF-8 bytes go
// as they are. Flushes.
void writeUtf8(Stream stream, const char* text, std::size_t size);

// Where a piece of UTF-16 text of `size` units may end at most `limit`
// units in without splitting a surrogate pair: the console is written in
// pieces of a bounded size.
std::size_t utf16PieceEnd(const char16_t* text, std::size_t size, std::size_t limit);

} // namespace bank
