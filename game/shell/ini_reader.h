// Reading an integer key from the bytes of an initialisation file, by the rules that
// GetPrivateProfileIntA follows (checked against it, key by key, on a table of odd files):
// - a file that starts with a byte order mark is UTF-8 or UTF-16 (either byte order); any
//   other file is read as it stands;
// - a line ends at LF or at CR; blanks (space, tab, vertical tab, form feed) around a line,
//   a name or a value are ignored;
// - a line whose first non-blank character is '[' and that holds a ']' names a section: the
//   text up to the LAST ']'; a '[' line without ']' is an ordinary line;
// - any other line is a key: the name up to the first '=' and the value after it; a line
//   without '=' is a key of that whole name without a value. Comment lines are keys whose
//   names no one asks for;
// - section and key names are compared without regard to ASCII case; the first section of
//   the name is the only one searched, and in it the first line of the key wins;
// - lines before the first section belong to no section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The file's bytes as the lines are read: a UTF-8 byte order mark removed, UTF-16 turned into
// UTF-8; anything else unchanged.
std::string iniTextFromFile(std::string_view bytes);

// The value text of `key` in the first section named `section`, trimmed; empty for a key line
// without '='; nothing when the section or the key is missing.
std::optional<std::string_view> findIniValue(std::string_view text, std::string_view section,
                                             std::string_view key);

// The part of a value that is read as a number: one pair of matching quotes (' or ") around
// the whole value removed, and at most kIniNumberChars characters kept, as the profile
// functions read a value into a 30-character buffer.
inline constexpr std::size_t kIniNumberChars = 29;
std::string_view iniNumberText(std::string_view value);

// The number at the start of `text`: an optional sign, then a base prefix "0x", "0o" or "0b"
// (lower case only; decimal otherwise), then the digits of that base ("800px" -> 800,
// "0x20" -> 32, "-5" -> -5); 0 when there are none. Digits beyond 32 bits wrap modulo 2^32
// ("4294967297" -> 1).
std::int32_t parseIniInteger(std::string_view text);

// The integer value of `key` in `section` of the file text, or `defaultValue` when the section
// or the key is missing or its number text is empty.
std::int32_t readIniInteger(std::string_view text, std::string_view section, std::string_view key,
                            std::int32_t defaultValue);
