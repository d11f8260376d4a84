/*
 * Opens, reads, writes, flushes and removes files through C descriptors, with one set of functions
 * for Windows and another for the other systems behind the same signatures. Reads and writes carry
 * their own offset, so callers need no seek between calls. Failures come back as -1 or false, not
 * as exceptions, and an opened descriptor stays the caller's until it is passed to close.
 */
#include "file_io.h"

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

namespace jet::detail::fileio {

#ifdef _WIN32
namespace {

// The pointer refers to the buffer of `path`, so it is usable only while that string lives
// unchanged. The cast works because wchar_t is 16 bits on Windows.
const wchar_t* wide(const QString& path) {
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

// Splits the offset into two 32-bit halves: 0x100001000 becomes Offset 0x1000 and OffsetHigh 1.
OVERLAPPED at(qint64 offset) {
    OVERLAPPED where = {};
    where.Offset = DWORD(offset & 0xffffffff);
    where.OffsetHigh = DWORD(offset >> 32);
    return where;
}

// The handle still belongs to the descriptor and is released by _close, so it must not be closed
// separately.
HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

} // namespace

int openExisting(const QString& path, bool write) {
    const int fd = _wopen(wide(path), (write ? _O_RDWR : _O_RDONLY) | _O_BINARY);
    struct _stat64 st;
    if (fd >= 0 && write && (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IWRITE) == 0)) {
        _close(fd);
        return -1;
    }
    return fd;
}

int createNew(const QString& path) {
    return _wopen(wide(path), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

void close(int fd) {
    _close(fd);
}

qint64 readAt(int fd, char* data, qint64 length, qint64 offset) {
    qint64 done = 0;
    while (done < length) {
        OVERLAPPED where = at(offset + done);
        DWORD got = 0;
        // A positioned read that starts at the end of the file fails with ERROR_HANDLE_EOF, which
        // counts as a short read here.
        if (!ReadFile(handleOf(fd), data + done, DWORD(length - done), &got, &where))
            return GetLastError() == ERROR_HANDLE_EOF ? done : -1;
        if (got == 0)
            return done;
        done += got;
    }
    return done;
}

qint64 writeAt(int fd, const char* data, qint64 length, qint64 offset) {
    OVERLAPPED where = at(offset);
    DWORD put = 0;
    if (!WriteFile(handleOf(fd), data, DWORD(length), &put, &where))
        return -1;
    return put;
}

bool sync(int fd) {
    return FlushFileBuffers(handleOf(fd)) != 0;
}

qint64 size(int fd) {
    return _filelengthi64(fd);
}

bool truncate(int fd, qint64 length) {
    return _chsize_s(fd, length) == 0;
}

bool remove(const QString& path) {
    return _wremove(wide(path)) == 0;
}

bool syncFolder(const QString&) {
    // NTFS records the creation and removal of files in its own log; there
    // is no call to flush a folder.
    return true;
}
#else
int openExisting(const QString& path, bool write) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    struct stat st;
    // A privileged user can open a file that has no write bit set, so the mode is checked as well,
    // on the open descriptor rather than on the path.
    if (fd >= 0 && write && (::fstat(fd, &st) != 0 || (st.st_mode & 0222) == 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int createNew(const QString& path) {
    // O_EXCL makes the check and the creation one step, so only one of two competing processes
    // succeeds.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

void close(int fd) {
    ::close(fd);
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
        // EINTR means that nothing was written, so the same range is simply tried again.
        n = ::pwrite(fd, data, size_t(length), off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

bool sync(int fd) {
    return ::fsync(fd) == 0;
}

qint64 size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool truncate(int fd, qint64 length) {
    int rc;
    do {
        rc = ::ftruncate(fd, off_t(length));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool remove(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool syncFolder(const QString& folder) {
    // A file's name is recorded in its folder, so the folder itself has to be opened and flushed.
    // O_DIRECTORY makes the open fail for anything else.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
#endif

} // namespace jet::detail::fileio
