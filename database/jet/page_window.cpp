/*
 * Serves single pages out of a run held in the caller's buffer, reading a new run from the
 * requested page onwards only when that page is outside it.
 */
#include "page_window.h"

namespace jet::detail {

PageWindow::PageWindow(const PageFile& file, char* buffer, quint32 stretchPages)
    : file_(file), buffer_(buffer), stretchPages_(stretchPages) {}

const char* PageWindow::page(quint32 number) {
    if (number < first_ || number - first_ >= count_) {
        first_ = number;
        count_ = file_.readPages(number, stretchPages_, buffer_);
        if (count_ == 0)
            return nullptr;
    }
    return buffer_ + size_t(number - first_) * size_t(file_.pageSize());
}

} // namespace jet::detail
