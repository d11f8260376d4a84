#pragma once

#include <cstddef>

namespace jet::detail {

// One block of fresh, zeroed memory that is written soon after in full, such
// as the bytes of every long value of a table. The pages are faulted in at
// once when the block is made (2 MiB pages where the system offers them,
// otherwise every page in one call) instead of one fault per 4 KiB page on
// first touch. Owns the memory.
class BulkMemory {
public:
    BulkMemory() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit BulkMemory(size_t size);
    ~BulkMemory();
    BulkMemory(const BulkMemory&) = delete;
    BulkMemory& operator=(const BulkMemory&) = delete;

    char* data() const { return data_; }
    size_t size() const { return size_; }

    // Gives the whole pages from `offset` to the end back to the system; the
    // block keeps its size, but those bytes are no longer to be used.
    void release(size_t offset);

private:
    void* mapping_ = nullptr; // as the system handed it out
    size_t mappedSize_ = 0;
    char* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace jet::detail
