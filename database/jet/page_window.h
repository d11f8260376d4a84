#pragma once

#include "page_file.h"

#include <vector>

namespace jet::detail {

// Pages of a file read a stretch at a time: a page outside the stretch held
// reads the pages from it onwards with one read. Suits walks that go mostly
// forwards through the file, such as the pages of long values.
class PageWindow {
public:
    explicit PageWindow(const PageFile& file, quint32 stretchPages = 64);

    // The page's bytes, valid until the next call; nullptr for a page beyond
    // the end of the file. Throws jet::Error(File) when reading fails.
    const char* page(quint32 number);

private:
    const PageFile& file_;
    quint32 stretchPages_;
    std::vector<char> buffer_;
    quint32 first_ = 0;
    quint32 count_ = 0;
};

} // namespace jet::detail
