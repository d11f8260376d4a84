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
FileLock::FileLock(int descriptor, Kind kind) : fd_(descriptor) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    OVERLAPPED whole = {};
    const DWORD flags = kind == Kind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &whole))
        throw Error(Error::Kind::File, "无法锁定数据库文件。");
}

FileLock::~FileLock() {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    OVERLAPPED whole = {};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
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
