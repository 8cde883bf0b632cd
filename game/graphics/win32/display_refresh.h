// The display's refresh rate: reading it, and switching it for the lifetime of this process
// only (a dynamic change that is never written to the registry, so a crash or a killed
// process cannot leave the display switched for good).
#pragma once

#include <windows.h>

#include <cstdint>

// 1 for Windows 95/98/Me, 2 for the NT family, from the top bit of GetVersion.
std::int32_t windowsFamily();

// The current rate in hertz: family 1 reads the registry's display settings, family 2 asks
// the window's device context. Anything unreadable is 0.
std::int32_t currentRefreshRate(std::int32_t family, HWND window);

// Whether the display accepts `hertz` (a test request; nothing changes).
bool displayAcceptsRefreshRate(std::int32_t hertz);

// Switches to `hertz` dynamically; the result is not examined.
void switchRefreshRate(std::int32_t hertz);
