// The SHA-256 of some bytes in base64, as content security policies name inline code, or in
// hexadecimal.
#pragma once

#include <string>
#include <string_view>

namespace ranking {

std::string sha256Base64(std::string_view bytes);
// The same digest as 64 lower-case hexadecimal digits, for addresses that name content.
std::string sha256Hex(std::string_view bytes);

}  // namespace ranking
