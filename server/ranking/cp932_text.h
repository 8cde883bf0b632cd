// Conversion between the requests' code page 932 (Shift-JIS) texts and the UTF-8 the server
// stores.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ranking {

// The UTF-8 form of `bytes`, or no value when they are not a complete, valid code page 932
// text (an unassigned or truncated double-byte character, a lone trail byte, 0x80, 0xA0 or
// 0xFD to 0xFF). The full-width space 0x81 0x40 becomes U+3000.
std::optional<std::string> cp932ToUtf8(std::string_view bytes);

// The code page 932 form of UTF-8 `text`, or no value when it is not valid UTF-8 or holds a
// character code page 932 has not.
std::optional<std::string> utf8ToCp932(std::string_view text);

}  // namespace ranking
