// Escaping of stored texts for the two output forms, so that a name or comment is always
// shown as text and never read as markup or structure.
#pragma once

#include <string>
#include <string_view>

namespace ranking {

// & < > " ' become character references; everything else is copied.
std::string escapeHtml(std::string_view text);

// A JSON string literal with its quotes: " \ and control characters escaped; UTF-8 is
// copied as it is.
std::string jsonString(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF), as every stored text is; other bytes must not reach a UTF-8 page.
bool isValidUtf8(std::string_view text);

// Percent-encodes every byte except unreserved ones (letters, digits, - . _ ~), for links
// that carry a name in their query.
std::string percentEncode(std::string_view text);

}  // namespace ranking
