// HTML, JSON and link escaping.
#include "text_escape.h"


namespace ranking {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

// A single pass over the input, so an ampersand that an escape adds is not escaped again: "<"
// becomes "&lt;", not "&amp;lt;". Both kinds of quote are replaced, so the result fits an
// attribute quoted either way.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The result includes its surrounding quotes. Bytes from 0x80 up pass through unchanged, so the
// text keeps its encoding.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, a byte such as 0xE3 would be negative and pass for a control
        // character.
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

// Works on bytes, not characters, and escapes "/" too: "a b/c" becomes "a%20b%2Fc".
std::string percentEncode(std::string_view text) {
    std::string out;
    for (char c : text) {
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
