// The replaced global allocator behind largest_allocation.h. Kept in a file of its own that
// allocates nothing, so no call site here pairs it with anything but itself.
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {
// Atomic: a test may watch a server whose threads allocate meanwhile.
std::atomic<bool> watching = false;
std::atomic<std::size_t> largest = 0;
std::size_t refusedAbove = std::numeric_limits<std::size_t>::max();
}  // namespace

void startWatchingAllocations() {
    largest = 0;
    watching = true;
}

std::size_t stopWatchingAllocations() {
    watching = false;
    return largest;
}

AllocationsRefusedAbove::AllocationsRefusedAbove(std::size_t limit) { refusedAbove = limit; }
AllocationsRefusedAbove::~AllocationsRefusedAbove() {
    refusedAbove = std::numeric_limits<std::size_t>::max();
}

void* operator new(std::size_t size) {
    if (watching) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (size > refusedAbove) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
