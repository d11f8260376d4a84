#include "file_lock.h"

#include "database.h"
#include "error.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace jet {

namespace {

std::atomic<long long> waitMilliseconds{3000};

} // namespace

void Database::setLockWait(std::chrono::milliseconds wait) {
    waitMilliseconds = wait.count();
}

namespace detail {

std::chrono::milliseconds lockWait() {
    return std::chrono::milliseconds(waitMilliseconds.load());
}

namespace {

enum class Attempt { Granted, Busy, Failed };

constexpr std::chrono::milliseconds kPoll(25);

#ifdef _WIN32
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

Attempt tryLock(int fd, FileLock::Kind kind) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED where = lockedByte();
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY |
                        (kind == FileLock::Kind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(h, flags, 0, 1, 0, &where))
        return Attempt::Granted;
    return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::Busy : Attempt::Failed;
}

void unlock(int fd) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED where = lockedByte();
    UnlockFileEx(h, 0, 1, 0, &where);
}
#else
Attempt tryLock(int fd, FileLock::Kind kind) {
    const int op = (kind == FileLock::Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return Attempt::Granted;
    return errno == EWOULDBLOCK ? Attempt::Busy : Attempt::Failed;
}

void unlock(int fd) {
    ::flock(fd, LOCK_UN);
}
#endif

[[noreturn]] void refuseBusy(FileLock::Kind kind, std::chrono::milliseconds waited) {
    const std::string seconds = std::to_string((waited.count() + 999) / 1000);
    if (kind == FileLock::Kind::Exclusive)
        throw Error(Error::Kind::Locked, "数据库文件被另一个程序锁定，等待 " + seconds +
                                             " 秒后仍未释放，无法写入，数据库文件未作任何改动。");
    throw Error(Error::Kind::Locked,
                "数据库文件被另一个程序锁定，等待 " + seconds + " 秒后仍未释放，无法读取。");
}

} // namespace

FileLock::FileLock(int descriptor, Kind kind) : fd_(descriptor) {
    const std::chrono::milliseconds wait = lockWait();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        switch (tryLock(fd_, kind)) {
        case Attempt::Granted:
            return;
        case Attempt::Failed:
            throw Error(Error::Kind::File, "无法锁定数据库文件。");
        case Attempt::Busy:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            refuseBusy(kind, wait);
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPoll, deadline - now));
    }
}

FileLock::~FileLock() {
    unlock(fd_);
}

} // namespace detail

} // namespace jet
