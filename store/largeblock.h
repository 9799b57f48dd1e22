#pragma once
// Large blocks of memory for the data stores: a data file's bytes and a day of records take
// tens of megabytes each. Blocks from a few megabytes up are taken in huge pages where the
// system offers them, so that filling them costs a handful of page faults, not thousands.

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

// Throws std::bad_alloc as operator new does when no memory is left.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes);

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { FreeLargeBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const { return true; }
};

// A file's bytes, read into one block sized from the file (and grown should the file grow
// while it is read, as a recording does).
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False, with no bytes, when the file cannot be opened, read or closed.
    bool Read(const std::string& path);
    std::string_view View() const { return {data_, size_}; }

private:
    void Release();
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace store
