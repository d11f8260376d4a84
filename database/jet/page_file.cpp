#include "page_file.h"

#include "error.h"
#include "header.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace jet::detail {

namespace {

#ifdef _WIN32
int openFile(const QString& path, bool write) {
    const int flags = (write ? _O_RDWR : _O_RDONLY) | _O_BINARY;
    return _wopen(reinterpret_cast<const wchar_t*>(path.utf16()), flags);
}

qint64 readAt(int fd, char* data, qint64 length, qint64 offset) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED where = {};
    where.Offset = DWORD(offset & 0xffffffff);
    where.OffsetHigh = DWORD(offset >> 32);
    DWORD done = 0;
    if (!ReadFile(h, data, DWORD(length), &done, &where))
        return -1;
    return done;
}

qint64 writeAt(int fd, const char* data, qint64 length, qint64 offset) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED where = {};
    where.Offset = DWORD(offset & 0xffffffff);
    where.OffsetHigh = DWORD(offset >> 32);
    DWORD done = 0;
    if (!WriteFile(h, data, DWORD(length), &done, &where))
        return -1;
    return done;
}

bool syncFile(int fd) {
    return _commit(fd) == 0;
}

qint64 fileSize(int fd) {
    return _filelengthi64(fd);
}

void closeFile(int fd) {
    _close(fd);
}
#else
// A file without any write permission bit is not written, even by the
// superuser, whom the system would let write it.
int openFile(const QString& path, bool write) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && write && (::fstat(fd, &st) != 0 || (st.st_mode & 0222) == 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

qint64 readAt(int fd, char* data, qint64 length, qint64 offset) {
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, data + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? -1 : done;
        done += n;
    }
    return done;
}

qint64 writeAt(int fd, const char* data, qint64 length, qint64 offset) {
    ssize_t n;
    do {
        n = ::pwrite(fd, data, size_t(length), off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

bool syncFile(int fd) {
    return ::fsync(fd) == 0;
}

qint64 fileSize(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

void closeFile(int fd) {
    ::close(fd);
}
#endif

} // namespace

PageFile::PageFile(const QString& path, Access access, int pageSize, quint32 encodingKey)
    : pageSize_(pageSize), encodingKey_(encodingKey) {
    fd_ = openFile(path, access == Access::ReadWrite);
    if (fd_ < 0) {
        if (access == Access::ReadWrite)
            throw Error(Error::Kind::File,
                        "无法以写入方式打开数据库文件（文件可能是只读的或被占用）。");
        throw Error(Error::Kind::File, "无法读取数据库文件。");
    }
}

PageFile::~PageFile() {
    if (fd_ >= 0)
        closeFile(fd_);
}

quint32 PageFile::pageCount() const {
    const qint64 size = fileSize(fd_);
    return size < 0 ? 0 : quint32(size / pageSize_);
}

QByteArray PageFile::readPage(quint32 number) const {
    if (number >= pageCount())
        throw Error(Error::Kind::Format, "数据库文件已损坏：引用的页超出了文件末尾。");
    QByteArray page(pageSize_, '\0');
    const qint64 got = readAt(fd_, page.data(), pageSize_, qint64(number) * pageSize_);
    if (got != pageSize_)
        throw Error(Error::Kind::File, "读取数据库文件失败。");
    applyPageEncoding(encodingKey_, number, page.data(), pageSize_);
    return page;
}

quint32 PageFile::readPages(quint32 first, quint32 count, char* into) const {
    const qint64 got = readAt(fd_, into, qint64(count) * pageSize_, qint64(first) * pageSize_);
    if (got < 0)
        throw Error(Error::Kind::File, "读取数据库文件失败。");
    const quint32 pages = quint32(got / pageSize_);
    for (quint32 i = 0; i < pages; ++i)
        applyPageEncoding(encodingKey_, first + i, into + qint64(i) * pageSize_, pageSize_);
    return pages;
}

void PageFile::writePage(quint32 number, const QByteArray& page) {
    Q_ASSERT(page.size() == pageSize_);
    QByteArray stored = page;
    applyPageEncoding(encodingKey_, number, stored.data(), pageSize_);
    const qint64 put = writeAt(fd_, stored.constData(), pageSize_, qint64(number) * pageSize_);
    if (put != pageSize_)
        throw Error(Error::Kind::File, "写入数据库文件失败。");
}

void PageFile::sync() {
    if (!syncFile(fd_))
        throw Error(Error::Kind::File, "写入数据库文件失败：无法把数据写到磁盘上。");
}

} // namespace jet::detail
