// Hexadecimal text of stored bytes.
#include "hex_text.h"

#include "sql_connection.h"

namespace ranking {

namespace {

// Turns each byte into two digits, high half first, and back again. Reading is strict: upper-case
// digits and odd lengths throw.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw StoreError("stored bytes are not hexadecimal text");
}

}  // namespace

std::string toHex(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // A signed char would make 0xe9 negative and index before the digits; unsigned, 233 gives
        // 14 and 9, hence "e9".
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

std::string fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw StoreError("stored bytes have an odd length");
    std::string out(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
    return out;
}

}  // namespace ranking
