#pragma once

#include <chrono>

namespace jet::detail {

// An advisory whole-file lock on an open descriptor, held for the lifetime
// of the object. Exclusive for writers, shared for readers. Another
// program's lock is waited for a bounded time (lockWait()), then the lock is
// refused: a lock that is never released must not stop us for good.
class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    // Throws jet::Error(Locked) when the lock is still held elsewhere after
    // the wait, jet::Error(File) when it cannot be taken at all.
    FileLock(int descriptor, Kind kind);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

// Set by Database::setLockWait.
std::chrono::milliseconds lockWait();

} // namespace jet::detail
