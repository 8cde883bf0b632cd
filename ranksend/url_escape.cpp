// Percent-escaping of the punctuation bytes that would break up the query string.
#include "url_escape.h"

namespace {

bool needsEscape(unsigned char byte) {
    return (byte >= 0x21 && byte <= 0x2F) || (byte >= 0x3A && byte <= 0x3F);
}

}  // namespace

void appendUrlEscaped(std::string_view text, std::string& address) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            address += '%';
            address += kHexDigits[byte >> 4];
            address += kHexDigits[byte & 0x0F];
        } else {
            address += c;
        }
    }
}
