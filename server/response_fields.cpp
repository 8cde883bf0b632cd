// Security-relevant header fields. The policy names the inline style by its SHA-256, so an
// injected style or script would not run even if escaping failed somewhere.
#include "response_fields.h"

#include <openssl/evp.h>

#include "ranking_page.h"

namespace ranking {

namespace {

// Builds the header fields sent with a response and, for HTML, a content policy that admits the
// page's inline style by its hash. `responseFields` adds the policy from `htmlPolicy`, which
// obtains the hash from `styleHash`, which in turn encodes the digest with `base64`. The policy is
// built once and then reused, so the style text must stay the same while the program runs.
std::string base64(const unsigned char* bytes, std::size_t length) {
    constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < length; i += 3) {
        // Three bytes form a 24-bit group, read as four 6-bit digits; missing bytes count as zero
        // and their digits become '='. The single byte 0x4D gives the digits 19 and 16, so the
        // output is "TQ==".
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (i + 1 < length ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < length ? std::uint32_t{bytes[i + 2]} : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < length ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < length ? kDigits[group & 63] : '=';
    }
    return out;
}

std::string styleHash() {
    const std::string_view style = pageStyle();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(style.data(), style.size(), digest, &length, EVP_sha256(), nullptr);
    // The single quotes belong to the policy's syntax: without them a browser would not take this
    // as a hash.
    return "'sha256-" + base64(digest, length) + "'";
}

const std::string& htmlPolicy() {
    static const std::string policy = "default-src 'none'; style-src " + styleHash() +
                                      "; base-uri 'none'; form-action 'none';"
                                      " frame-ancestors 'none'";
    return policy;
}

}  // namespace

HeaderFields responseFields(const HttpResponse& response) {
    HeaderFields fields = {{"Content-Type", response.contentType},
                           {"Cache-Control", "no-store"},
                           {"X-Content-Type-Options", "nosniff"},
                           {"Referrer-Policy", "no-referrer"}};
    // Matches the start of the type, so that a charset parameter after it does not matter.
    if (response.contentType.rfind("text/html", 0) == 0)
        fields.emplace_back("Content-Security-Policy", htmlPolicy());
    return fields;
}

}  // namespace ranking
