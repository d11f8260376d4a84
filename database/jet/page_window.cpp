#include "page_window.h"

namespace jet::detail {

PageWindow::PageWindow(const PageFile& file, quint32 stretchPages)
    : file_(file), stretchPages_(stretchPages),
      buffer_(size_t(stretchPages) * size_t(file.pageSize())) {}

const char* PageWindow::page(quint32 number) {
    if (number < first_ || number - first_ >= count_) {
        first_ = number;
        count_ = file_.readPages(number, stretchPages_, buffer_.data());
        if (count_ == 0)
            return nullptr;
    }
    return buffer_.data() + size_t(number - first_) * size_t(file_.pageSize());
}

} // namespace jet::detail
