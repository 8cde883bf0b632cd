// Query parsing and percent-decoding.
#include "query_string.h"

namespace ranking {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the percent sign: "%4" is refused, while "%41" gives 4 * 16 + 1 =
        // 65, the letter A.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

std::optional<QueryParameters> parseQuery(std::string_view query) {
    QueryParameters parameters;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Empty pieces are skipped, so "a=1&&b=2" gives two parameters.
        if (part.empty()) continue;
        // Splitting comes before decoding, so an escaped "%26" or "%3D" stays data. Only the first
        // equals sign splits: "a=b=c" has the value "b=c", and "a" alone has an empty one.
        const std::size_t eq = part.find('=');
        std::optional<std::string> key = percentDecode(part.substr(0, eq));
        std::optional<std::string> value =
            percentDecode(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        // One bad escape refuses the whole query, not just its parameter.
        if (!key || !value) return std::nullopt;
        parameters.emplace_back(std::move(*key), std::move(*value));
    }
    return parameters;
}

std::size_t countKey(const QueryParameters& parameters, std::string_view key) {
    std::size_t count = 0;
    for (const auto& [k, v] : parameters) count += k == key ? 1 : 0;
    return count;
}

// Gives the first match, pointing into `parameters`, so it is valid only while that list lives
// unchanged. countKey() tells whether the key repeats.
const std::string* findValue(const QueryParameters& parameters, std::string_view key) {
    for (const auto& [k, v] : parameters)
        if (k == key) return &v;
    return nullptr;
}

}  // namespace ranking
