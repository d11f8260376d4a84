#include "page_batch.h"

#include "error.h"
#include "journal.h"
#include "page_file.h"

#include <vector>

namespace jet::detail {

namespace {

constexpr int kSectorSize = 512;

bool withinOneSector(const QByteArray& a, const QByteArray& b) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    return first >= 0 && first / kSectorSize == last / kSectorSize;
}

void writeAll(PageFile& file, const std::vector<PageImages>& pages) {
    for (const PageImages& page : pages)
        file.writeStoredPage(page.number, page.after);
    file.sync();
}

// After a failed write: the pages as they were and the file's old length, as
// far as the system lets us. True when all of that is on the disk.
bool putBack(PageFile& file, const std::vector<PageImages>& pages, qint64 length) {
    bool ok = true;
    for (const PageImages& page : pages) {
        if (page.before.isEmpty())
            continue;
        try {
            file.writeStoredPage(page.number, page.before);
        } catch (const Error&) {
            ok = false; // keep putting back the others
        }
    }
    try {
        if (file.size() > length)
            file.truncate(length);
        file.sync();
    } catch (const Error&) {
        ok = false;
    }
    return ok;
}

} // namespace

PageBatch::PageBatch(PageFile& file, const QString& databasePath)
    : file_(file), path_(databasePath), filePages_(file.pageCount()) {}

QByteArray PageBatch::page(quint32 number) const {
    const auto changed = pages_.find(number);
    return changed != pages_.end() ? changed->second : file_.readPage(number);
}

quint32 PageBatch::pageCount() const {
    const quint32 added = pages_.empty() ? 0 : quint32(pages_.rbegin()->first + 1);
    return std::max(filePages_, added);
}

void PageBatch::put(quint32 number, const QByteArray& page) {
    Q_ASSERT(page.size() == file_.pageSize());
    if (number > pageCount())
        throw Error(Error::Kind::Refused,
                    "无法在原位写入：新页必须紧接在文件末尾，数据库文件未作任何改动。");
    pages_[number] = page;
}

void PageBatch::commit() {
    const qint64 length = qint64(filePages_) * file_.pageSize();
    std::vector<PageImages> images;
    for (const auto& [number, page] : pages_) {
        PageImages image;
        image.number = number;
        image.after = file_.storedForm(number, page);
        if (number < filePages_) {
            image.before = file_.readStoredPage(number);
            if (image.before == image.after)
                continue;
        }
        images.push_back(image);
    }
    if (images.empty())
        return;

    const bool journaled = images.size() > 1 || images[0].before.isEmpty() ||
                           !withinOneSector(images[0].before, images[0].after);
    if (journaled)
        writeJournal(path_, file_.pageSize(), length, images);
    try {
        writeAll(file_, images);
    } catch (const Error&) {
        // A failed save must not leave part of its change behind; the
        // journal stays when the pages could not all be put back, so that
        // the next access rolls them back.
        if (putBack(file_, images, length) && journaled)
            removeJournal(path_);
        throw;
    }
    if (journaled && !removeJournal(path_)) {
        // The journal would roll the write back at the next access: undo it
        // now and report it as failed.
        if (putBack(file_, images, length))
            removeJournal(path_);
        throw Error(Error::Kind::File, "写入数据库文件失败：无法删除数据库文件旁边的日志文件。");
    }
    pages_.clear();
}

} // namespace jet::detail
