/*
 * Gives positioned access to a database file as fixed-size pages, in plain form or as stored.
 * Plain reads and writes are the stored ones with the page encoding applied on top, keyed by page
 * number. Nothing is cached: the page count and size are asked of the file on each call, so they
 * follow writes and truncation at once.
 */
#include "page_file.h"

#include "error.h"
#include "file_io.h"
#include "header.h"

namespace jet::detail {

PageFile::PageFile(const QString& path, Access access, int pageSize, quint32 encodingKey)
    : pageSize_(pageSize), encodingKey_(encodingKey) {
    fd_ = fileio::openExisting(path, access == Access::ReadWrite);
    if (fd_ < 0) {
        if (access == Access::ReadWrite)
            throw Error(Error::Kind::File,
                        "无法以写入方式打开数据库文件（文件可能是只读的或被占用）。");
        throw Error(Error::Kind::File, "无法读取数据库文件。");
    }
}

PageFile::~PageFile() {
    if (fd_ >= 0)
        fileio::close(fd_);
}

// A trailing partial page is not counted: 10000 bytes at 4096 per page give 2. A failed size query
// gives 0, so readStoredPage then refuses every page.
quint32 PageFile::pageCount() const {
    const qint64 size = fileio::size(fd_);
    return size < 0 ? 0 : quint32(size / pageSize_);
}

QByteArray PageFile::readPage(quint32 number) const {
    QByteArray page = readStoredPage(number);
    // Decodes in place; storedForm makes the same call to encode, so one operation serves both
    // directions.
    applyPageEncoding(encodingKey_, number, page.data(), pageSize_);
    return page;
}

QByteArray PageFile::readStoredPage(quint32 number) const {
    if (number >= pageCount())
        throw Error(Error::Kind::Format, "数据库文件已损坏：引用的页超出了文件末尾。");
    QByteArray page(pageSize_, '\0');
    // Widened before multiplying: page 1048576 at 4096 bytes starts at 4294967296, beyond 32 bits.
    const qint64 got = fileio::readAt(fd_, page.data(), pageSize_, qint64(number) * pageSize_);
    if (got != pageSize_)
        throw Error(Error::Kind::File, "读取数据库文件失败。");
    return page;
}

quint32 PageFile::readPages(quint32 first, quint32 count, char* into) const {
    const qint64 got =
        fileio::readAt(fd_, into, qint64(count) * pageSize_, qint64(first) * pageSize_);
    if (got < 0)
        throw Error(Error::Kind::File, "读取数据库文件失败。");
    // Asking for 8 pages with 3 left returns 3. Bytes of a partial page may follow them in `into`,
    // not decoded.
    const quint32 pages = quint32(got / pageSize_);
    for (quint32 i = 0; i < pages; ++i)
        applyPageEncoding(encodingKey_, first + i, into + qint64(i) * pageSize_, pageSize_);
    return pages;
}

QByteArray PageFile::storedForm(quint32 number, const QByteArray& page) const {
    Q_ASSERT(page.size() == pageSize_);
    // data() detaches this copy, so the caller's page stays in plain form.
    QByteArray stored = page;
    applyPageEncoding(encodingKey_, number, stored.data(), pageSize_);
    return stored;
}

void PageFile::writePage(quint32 number, const QByteArray& page) {
    writeStoredPage(number, storedForm(number, page));
}

// The page number is not checked against the end of the file, which lets PageBatch append new
// pages.
void PageFile::writeStoredPage(quint32 number, const QByteArray& stored) {
    Q_ASSERT(stored.size() == pageSize_);
    const qint64 put =
        fileio::writeAt(fd_, stored.constData(), pageSize_, qint64(number) * pageSize_);
    // A short write counts as failure too, though part of the page may already have changed;
    // PageBatch then puts the old image back.
    if (put != pageSize_)
        throw Error(Error::Kind::File, "写入数据库文件失败。");
}

// Unlike pageCount, throws when the size cannot be read.
qint64 PageFile::size() const {
    const qint64 bytes = fileio::size(fd_);
    if (bytes < 0)
        throw Error(Error::Kind::File, "读取数据库文件失败。");
    return bytes;
}

// PageBatch uses this to drop pages appended by a failed commit.
void PageFile::truncate(qint64 length) {
    if (!fileio::truncate(fd_, length))
        throw Error(Error::Kind::File, "写入数据库文件失败：无法恢复文件原来的长度。");
}

void PageFile::sync() {
    if (!fileio::sync(fd_))
        throw Error(Error::Kind::File, "写入数据库文件失败：无法把数据写到磁盘上。");
}

} // namespace jet::detail
