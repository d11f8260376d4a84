#pragma once

namespace jet::detail {

// An advisory whole-file lock on an open descriptor, held for the lifetime
// of the object. Exclusive for writers, shared for readers; waits until the
// lock is granted.
class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    // Throws jet::Error(File) when the lock cannot be taken.
    FileLock(int descriptor, Kind kind);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace jet::detail
