#pragma once

#include "page_file.h"

#include <cstddef>

namespace jet::detail {

// Pages of a file read a stretch at a time into a buffer the caller provides:
// a page outside the stretch held reads the pages from it onwards with one
// read. Suits walks that go mostly forwards through the file, such as the
// pages of long values.
class PageWindow {
public:
    static constexpr quint32 defaultStretchPages = 64;
    static size_t bufferSize(const PageFile& file, quint32 stretchPages = defaultStretchPages) {
        return size_t(stretchPages) * size_t(file.pageSize());
    }

    // `buffer` holds bufferSize(file, stretchPages) bytes and outlives the window.
    PageWindow(const PageFile& file, char* buffer, quint32 stretchPages = defaultStretchPages);

    // The page's bytes, valid until the next call; nullptr for a page beyond
    // the end of the file. Throws jet::Error(File) when reading fails.
    const char* page(quint32 number);

private:
    const PageFile& file_;
    char* buffer_;
    quint32 stretchPages_;
    quint32 first_ = 0;
    quint32 count_ = 0;
};

} // namespace jet::detail
