// Reading an integer key from the text of an initialisation file, by the rules of the
// Windows profile functions as the game relies on them:
// - lines end with LF or CR LF; spaces and tabs around names and values are ignored;
// - a line whose first non-blank character is '[' names a section (up to ']' or the end of
//   the line); one whose first non-blank character is ';' is a comment; a line without '='
//   or with an empty name is no key;
// - section and key names are compared without regard to ASCII case; the first section of
//   the name is the only one searched, and in it the first line of the key wins;
// - lines before the first section belong to no section.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The value text of `key` in the first section named `section`, trimmed; nothing when the
// section or the key is missing.
std::optional<std::string_view> findIniValue(std::string_view text, std::string_view section,
                                             std::string_view key);

// The leading decimal digits of `value` with an optional sign ("800px" -> 800, "-5" -> -5);
// 0 when there are none. Digits beyond 32 bits wrap modulo 2^32, as a 32-bit accumulator
// would ("4294967297" -> 1, "2147483648" -> -2147483648).
std::int32_t parseIniInteger(std::string_view value);

// The integer value of `key` in `section`, or `defaultValue` when the section or the key is
// missing. A key that is present but holds no number reads as 0.
std::int32_t readIniInteger(std::string_view text, std::string_view section,
                            std::string_view key, std::int32_t defaultValue);
