// Conversion of the request's code page 932 (Shift-JIS) texts to the UTF-8 the server stores.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ranking {

// The UTF-8 form of `bytes`, or no value when they are not a complete, valid code page 932
// text (an unassigned or truncated double-byte character, a lone trail byte, 0x80, 0xA0 or
// 0xFD to 0xFF). The full-width space 0x81 0x40 becomes U+3000.
std::optional<std::string> cp932ToUtf8(std::string_view bytes);

}  // namespace ranking
