// Watches the size of the largest single allocation the program makes between start and
// stop. The test program's global operator new is replaced to do so.
#pragma once

#include <cstddef>

void startWatchingAllocations();
// The largest size asked of operator new since start.
std::size_t stopWatchingAllocations();
