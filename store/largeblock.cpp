#include "store/largeblock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeFrom = 2 * kHugePage;

std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (bytes < kLargeFrom) return ::operator new(bytes);
    void* p = std::aligned_alloc(kHugePage, Rounded(bytes));
    if (!p) throw std::bad_alloc();
    // Only advice: without huge pages the block works all the same.
    ::madvise(p, Rounded(bytes), MADV_HUGEPAGE);
    return p;
}

void FreeLargeBlock(void* block, std::size_t bytes) {
    if (bytes < kLargeFrom)
        ::operator delete(block);
    else
        std::free(block);
}

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() {
    if (data_) FreeLargeBlock(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

bool FileBytes::Read(const std::string& path) {
    Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        capacity_ = static_cast<std::size_t>(st.st_size) + 4096;
        data_ = static_cast<char*>(AllocateLargeBlock(capacity_));
    }
    while (ok) {
        if (size_ == capacity_) {
            const std::size_t bigger = capacity_ * 2;
            char* grown = static_cast<char*>(AllocateLargeBlock(bigger));
            std::memcpy(grown, data_, size_);
            FreeLargeBlock(data_, capacity_);
            data_ = grown;
            capacity_ = bigger;
        }
        const ssize_t r = ::read(fd, data_ + size_, capacity_ - size_);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        size_ += static_cast<std::size_t>(r);
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) Release();
    return ok;
}

}  // namespace store
