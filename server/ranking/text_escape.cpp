// HTML, JSON and link escaping.
#include "text_escape.h"

namespace ranking {

namespace {

// Makes a text fit for the place it is written to, byte by byte: HTML, a JSON string or the query
// of a link. Bytes from 0x80 up pass through the HTML and JSON forms unchanged, so UTF-8 survives
// without being decoded, while percentEncode writes them in hexadecimal. The escapes do not notice
// malformed UTF-8; isValidUtf8 is the separate test for that.
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Both kinds of quote are replaced, so the result also fits inside a quoted attribute
            // value.
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        } else if (c == '<') {
            out += "\\u003C";  // keeps "</script>" inert if the JSON is ever embedded in a page
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;  // range of the second byte, narrowed for some leads
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
        } else {
            // Reached by continuation bytes in first place, by 0xC0 and 0xC1, which could only
            // begin overlong forms, and by 0xF5 and above.
            return false;
        }
        // A character cut off by the end is refused here, before the loop below could read past
        // the text.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            // Only the second byte has a narrowed range: E0 80 fails because 0x80 is below 0xA0,
            // and ED A0 because 0xA0 is above 0x9F.
            const unsigned char min = k == 1 ? low : 0x80;
            const unsigned char max = k == 1 ? high : 0xBF;
            if (byte < min || byte > max) return false;
        }
        i += length;
    }
    return true;
}

std::string percentEncode(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, shifting a byte such as 0xE3 without this cast would give a
        // negative index into kHexDigits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
    }
    return out;
}

}  // namespace ranking
