// The SHA-256 of some bytes in base64, as content security policies name inline code.
#pragma once

#include <string>
#include <string_view>

namespace ranking {

std::string sha256Base64(std::string_view bytes);

}  // namespace ranking
