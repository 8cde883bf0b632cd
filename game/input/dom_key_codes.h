// The virtual-key code of a browser's physical key name (KeyboardEvent.code), for the keys the
// key table uses: the same physical keys as on Windows, whatever the keyboard layout.
#pragma once

#include <cstdint>
#include <string_view>

// 0 for a key the game has no use for.
std::uint32_t virtualKeyForDomCode(std::string_view code);
