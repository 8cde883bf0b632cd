// Bytes as lower-case hexadecimal text, the form in which the stores keep replays and game
// paths: PostgreSQL's text refuses arbitrary bytes, and both databases store and return text
// alike.
#pragma once

#include <string>
#include <string_view>

namespace ranking {

std::string toHex(std::string_view bytes);
// Throws StoreError for text that is not such hexadecimal.
std::string fromHex(std::string_view hex);

}  // namespace ranking
