// Global operator new and delete over malloc, each block prefixed with its size so that the
// live totals can be kept. Single-threaded use is enough for the soak test, but the counters
// are atomic so that a library thread cannot corrupt them.
#include "live_heap.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> liveBlocks{0};

// Keeps the user block aligned for any fundamental type.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (raw == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(raw) = size;
    liveBytes += size;
    ++liveBlocks;
    return static_cast<char*>(raw) + kHeader;
}

void release(void* block) noexcept {
    if (block == nullptr) return;
    void* raw = static_cast<char*>(block) - kHeader;
    liveBytes -= *static_cast<std::size_t*>(raw);
    --liveBlocks;
    std::free(raw);
}

}  // namespace

LiveHeap liveHeap() { return {liveBytes.load(), liveBlocks.load()}; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
