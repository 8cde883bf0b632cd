// ASCII-only text helpers for protocol text (field names, media types, tokens): no locale,
// bytes outside A-Z are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace ranking {

// The text with A-Z turned to a-z.
std::string lowerCase(std::string_view text);

// The text without the spaces and tabs at its ends.
std::string_view trimmed(std::string_view text);

}  // namespace ranking
