// score.dat kept as a browser's local storage value: the file's exact bytes, one character
// per byte, so the value is the file a Windows copy of the game would write. Storage values
// are UTF-16 strings that anyone can edit; one that cannot be the file's bytes (a character
// beyond one byte, or far longer than any score file) is damaged and reads as an unreadable
// file, which the game's reading rule then treats as it treats a missing file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxStoredScoreLength = 256;

// The storage value for a file's bytes.
std::u16string encodeStoredScore(std::string_view fileBytes);

// The file's bytes, or nothing when the value is damaged.
std::optional<std::string> decodeStoredScore(std::u16string_view stored);
