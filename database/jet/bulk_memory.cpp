#include "bulk_memory.h"

#include <cerrno>
#include <cstdint>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace jet::detail {

namespace {

constexpr size_t hugePageSize = size_t(2) << 20;
constexpr size_t smallPageSize = 4096;

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older C libraries lack the name
#endif

#ifndef _WIN32
// Writes one byte in each page: the fallback where the system cannot fault
// the pages in itself.
void touchEachPage(char* data, size_t size) {
    for (size_t at = 0; at < size; at += smallPageSize)
        data[at] = 0;
}
#endif

} // namespace

BulkMemory::BulkMemory(size_t size) : size_(size) {
    if (size == 0)
        return;
#ifdef _WIN32
    mapping_ = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!mapping_)
        throw std::bad_alloc();
    mappedSize_ = size;
    data_ = static_cast<char*>(mapping_);
#else
    // Room to start on a 2 MiB boundary, so that every whole 2 MiB of the
    // block can be one large page.
    const bool large = size >= hugePageSize;
    mappedSize_ = large ? size + hugePageSize : size;
    mapping_ =
        ::mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
    data_ = large ? reinterpret_cast<char*>((start + hugePageSize - 1) & ~(hugePageSize - 1))
                  : static_cast<char*>(mapping_);
#ifdef MADV_HUGEPAGE
    if (large)
        ::madvise(data_, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // Older kernels do not know the advice (EINVAL): fault the pages in by
    // hand. Any other failure means the memory is not there to be had.
    if (::madvise(data_, size, MADV_POPULATE_WRITE) != 0) {
        if (errno != EINVAL) {
            ::munmap(mapping_, mappedSize_);
            mapping_ = nullptr;
            data_ = nullptr;
            throw std::bad_alloc();
        }
        touchEachPage(data_, size);
    }
#else
    touchEachPage(data_, size);
#endif
#endif
}

void BulkMemory::release(size_t offset) {
    const auto start = reinterpret_cast<std::uintptr_t>(data_) + offset;
    const std::uintptr_t from = (start + smallPageSize - 1) & ~std::uintptr_t(smallPageSize - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data_) + size_;
    if (!data_ || offset >= size_ || from >= end)
        return;
#ifdef _WIN32
    const std::uintptr_t to = end & ~std::uintptr_t(smallPageSize - 1);
    if (to > from)
        VirtualFree(reinterpret_cast<void*>(from), to - from, MEM_DECOMMIT);
#else
    ::madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
#endif
}

BulkMemory::~BulkMemory() {
    if (!mapping_)
        return;
#ifdef _WIN32
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    ::munmap(mapping_, mappedSize_);
#endif
}

} // namespace jet::detail
