// Counts the bytes and blocks that operator new has handed out and not yet had back, in the
// whole process. The soak test's executable replaces the global allocation functions with
// counting ones (live_heap.cpp), so the count sees every container and object.
#pragma once

#include <cstddef>

struct LiveHeap {
    std::size_t bytes = 0;
    std::size_t blocks = 0;
};

LiveHeap liveHeap();
