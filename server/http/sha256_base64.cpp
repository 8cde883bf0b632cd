/*
 * Hashes bytes with SHA-256 through OpenSSL and writes the digest as text. Both public functions
 * take the raw digest from one helper and differ only in how they spell it.
 */
#include "sha256_base64.h"

#include <openssl/evp.h>

#include <cstdint>

#include "hex_text.h"

namespace ranking {

namespace {

std::string digestOf(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    // The length is passed because a digest may contain zero bytes, which would otherwise end the
    // string early.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string sha256Hex(std::string_view bytes) { return toHex(digestOf(bytes)); }

std::string sha256Base64(std::string_view text) {
    const std::string d = digestOf(text);
    const auto* digest = reinterpret_cast<const unsigned char*>(d.data());
    const auto length = static_cast<unsigned int>(d.size());
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four digits. A 32-byte digest gives ten full groups and one of two bytes,
    // whose last digit is "=": 44 characters in all.
    for (unsigned int i = 0; i < length; i += 3) {
        const std::uint32_t group = (std::uint32_t{digest[i]} << 16) |
                                    (i + 1 < length ? std::uint32_t{digest[i + 1]} << 8 : 0) |
                                    (i + 2 < length ? std::uint32_t{digest[i + 2]} : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < length ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < length ? kDigits[group & 63] : '=';
    }
    return out;
}

}  // namespace ranking
