/*
 * Sends UTF-8 text to stdout or stderr by one of two routes. On Windows, writeUtf8 asks whether
 * the stream is a console and if so converts the text to UTF-16 and writes it in pieces.
 * Otherwise, or when the console write fails, the bytes go through stdio.
 */
#include "console_stream.h"

#include <cstdio>

#ifdef _WIN32
#include <string>
#include <windows.h>
#endif

namespace bank {

// The limit must be at least 1, since the unit before the cut is examined. With a limit of 8192
// and a high surrogate at index 8191, the piece ends at 8191 and the pair starts the next one. The
// test end > 1 keeps a piece from becoming empty, which would stall writeConsole.
std::size_t utf16PieceEnd(const char16_t* text, std::size_t size, std::size_t limit) {
    if (size <= limit)
        return size;
    std::size_t end = limit;
    const char16_t last = text[end - 1];
    if (end > 1 && last >= 0xD800 && last <= 0xDBFF)
        --end; // the high half of a pair goes with its low half
    return end;
}

namespace {

std::FILE* fileOf(Stream stream) {
    return stream == Stream::Out ? stdout : stderr;
}

void writeBytes(std::FILE* file, const char* text, std::size_t size) {
    std::fwrite(text, 1, size, file);
    std::fflush(file);
}

#ifdef _WIN32

HANDLE consoleOf(Stream stream) {
    const HANDLE handle =
        GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr; // a pipe, a file or nothing
    return handle;
}

std::u16string toUtf16(const char* text, std::size_t size) {
    if (size == 0)
        return {};
    // The first call only measures. The size is passed explicitly, so the text needs no terminator
    // and none is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, int(size), nullptr, 0);
    if (length <= 0)
        return {};
    std::u16string wide(std::size_t(length), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, int(size), reinterpret_cast<wchar_t*>(&wide[0]), length);
    return wide;
}

// Older consoles refuse one large write; pieces of 8 K units always pass.
bool writeConsole(HANDLE console, const std::u16string& wide) {
    constexpr std::size_t kPiece = 8192;
    std::size_t at = 0;
    while (at < wide.size()) {
        const std::size_t end = at + utf16PieceEnd(wide.data() + at, wide.size() - at, kPiece);
        DWORD written = 0;
        // A write that succeeds with zero units counts as failure, because the loop would
        // otherwise never advance.
        if (!WriteConsoleW(console, wide.data() + at, DWORD(end - at), &written, nullptr) ||
            written == 0)
            return false;
        at += written;
    }
    return true;
}

#endif

} // namespace

void writeUtf8(Stream stream, const char* text, std::size_t size) {
    std::FILE* file = fileOf(stream);
#ifdef _WIN32
    if (const HANDLE console = consoleOf(stream)) {
        // Text still buffered in stdio must come out first, as WriteConsoleW bypasses that buffer
        // and would overtake it.
        std::fflush(file);
        if (writeConsole(console, toUtf16(text, size)))
            return;
    }
#endif
    writeBytes(file, text, size);
}

} // namespace bank
