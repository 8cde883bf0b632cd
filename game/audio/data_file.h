// Reading the game's data files by their own names, which use backslash separators
// ("data\bell10.wav"): the name stays the key, the file system is handed the platform's path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// `name` with each backslash separator replaced by the platform's preferred separator (none
// are replaced where that is the backslash itself). A byte that is the second half of a
// code page 932 double-byte character is never a separator, even when it equals 0x5C.
std::string toPlatformPath(std::string_view name);

// The whole file, or nothing when it cannot be opened or read, or holds more than `maxBytes`.
std::optional<std::vector<std::uint8_t>> readDataFile(const std::string& name,
                                                      std::size_t maxBytes);
