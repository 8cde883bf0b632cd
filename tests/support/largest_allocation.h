// Watches the size of the largest single allocation the program makes between start and
// stop, and can make large allocations fail as they would in a process short of memory. The
// test program's global operator new is replaced to do so.
#pragma once

#include <cstddef>

void startWatchingAllocations();
// The largest size asked of operator new since start.
std::size_t stopWatchingAllocations();

// While alive, every allocation larger than `limit` bytes throws std::bad_alloc.
class AllocationsRefusedAbove {
public:
    explicit AllocationsRefusedAbove(std::size_t limit);
    ~AllocationsRefusedAbove();
    AllocationsRefusedAbove(const AllocationsRefusedAbove&) = delete;
    AllocationsRefusedAbove& operator=(const AllocationsRefusedAbove&) = delete;
};
