#include "file_lock.h"

#include "error.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace jet::detail {

#ifdef _WIN32
namespace {

// Windows locks are mandatory: a locked byte cannot be read through another
// handle, not even one of the same process (libmdb reads through its own).
// So the lock is taken on one byte far beyond any Jet file's end, where it
// orders the processes sharing the file the way flock() does on Linux and
// keeps no one from reading or writing the pages.
OVERLAPPED lockedByte() {
    OVERLAPPED where = {};
    where.Offset = 0;
    where.OffsetHigh = 0x7FFFFFFF;
    return where;
}

} // namespace

FileLock::FileLock(int descriptor, Kind kind) : fd_(descriptor) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    OVERLAPPED where = lockedByte();
    const DWORD flags = kind == Kind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!LockFileEx(h, flags, 0, 1, 0, &where))
        throw Error(Error::Kind::File, "无法锁定数据库文件。");
}

FileLock::~FileLock() {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    OVERLAPPED where = lockedByte();
    UnlockFileEx(h, 0, 1, 0, &where);
}
#else
FileLock::FileLock(int descriptor, Kind kind) : fd_(descriptor) {
    const int op = kind == Kind::Exclusive ? LOCK_EX : LOCK_SH;
    int rc;
    do {
        rc = ::flock(fd_, op);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw Error(Error::Kind::File, "无法锁定数据库文件。");
}

FileLock::~FileLock() {
    ::flock(fd_, LOCK_UN);
}
#endif

} // namespace jet::detail
