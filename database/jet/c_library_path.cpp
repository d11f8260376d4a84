/*
 * Turns a path into the bytes a C library's fopen() can use. On Windows it tries the path itself
 * in the ANSI code page and then its short name, and returns empty if neither fits; elsewhere Qt's
 * file name encoding is enough.
 */
#include "c_library_path.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <string>
#include <windows.h>
#endif

namespace jet::detail {

#ifdef _WIN32
namespace {

// `wide` in the ANSI code page; empty when a character has no place in it.
QByteArray inAnsiCodePage(const std::wstring& wide) {
    // WideCharToMultiByte does not accept the lossy flag argument for UTF-8, and no character can
    // be lost there anyway.
    if (GetACP() == CP_UTF8)
        return QString::fromStdWString(wide).toUtf8();
    BOOL lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a character could silently become a similar one and the path
    // would name another file. The size counts the closing zero, so 1 means an empty text and 0 a
    // failure.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0,
                                         nullptr, &lossy);
    if (size <= 1 || lossy)
        return {};
    QByteArray out(size - 1, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), size, nullptr,
                        &lossy);
    return lossy ? QByteArray() : out;
}

std::wstring shortName(const std::wstring& wide) {
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring out(size, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), out.data(), size);
    // On success the length excludes the closing zero and is below size; otherwise the name
    // outgrew the buffer between the two calls.
    if (length == 0 || length >= size)
        return {};
    out.resize(length);
    return out;
}

} // namespace

QByteArray cLibraryPath(const QString& path) {
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    const QByteArray direct = inAnsiCodePage(wide);
    if (!direct.isEmpty())
        return direct;
    const std::wstring shortened = shortName(wide);
    return shortened.empty() ? QByteArray() : inAnsiCodePage(shortened);
}
#else
QByteArray cLibraryPath(const QString& path) {
    return QFile::encodeName(path);
}
#endif

} // namespace jet::detail
