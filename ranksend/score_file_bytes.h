// Reading score.dat for the ranking request: its bytes as they are, checked later.
#pragma once

#include <optional>
#include <string>

// All bytes of the file at `path`; no value when it cannot be opened or read to its end.
std::optional<std::string> readScoreFileBytes(const std::string& path);
