// Percent-encoding of the bytes a browser would not pass through unchanged.
#include "hand_off_address.h"

namespace {

// Copies an address byte by byte, encoding what is not printable ASCII; an existing % stays, so
// earlier escapes are not encoded twice.
bool isPrintableAscii(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }

}  // namespace

std::string handOffAddress(std::string_view address) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(address.size());
    for (const char c : address) {
        // Unsigned, so 0x83 gives the indexes 8 and 3, never a negative one.
        const auto byte = static_cast<unsigned char>(c);
        if (isPrintableAscii(byte)) {
            result += c;
        } else {
            result += '%';
            result += kHexDigits[byte >> 4];
            result += kHexDigits[byte & 0x0F];
        }
    }
    return result;
}
