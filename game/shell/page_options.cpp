/*
 * Splits the query at '&' and '=', decodes each name and value, and stores the ones it knows in a
 * PageOptions. Each value is checked before it is stored, so a bad one leaves its option as it
 * was, whether unset or set by an earlier pair. When a name is repeated, the last valid value
 * wins.
 */
#include "page_options.h"

#include <charconv>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts the text only if the number fills it completely and fits the type: "12a", "+5" and, for
// 32 bits, "4294967296" all give nothing.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

constexpr std::size_t kDigestDigits = 64;

bool isDigest(std::string_view text) {
    if (text.size() != kDigestDigits) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// "ID" or "ID/SHA256".
void readWatch(std::string_view value, PageOptions& options) {
    const std::size_t slash = value.find('/');
    const std::string_view digest =
        slash == std::string_view::npos ? std::string_view() : value.substr(slash + 1);
    // A slash promises a digest, so "7/" is refused as a whole instead of being read as plain "7".
    // Both parts are checked before either is stored, which keeps the ID and digest in step.
    if (slash != std::string_view::npos && !isDigest(digest)) return;
    const auto entry = parseNumber<std::uint64_t>(value.substr(0, slash));
    if (!entry) return;
    options.watch = entry;
    options.watchDigest = std::string(digest);
}

}  // namespace

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // The bound makes sure both digits exist, so "%4" at the end of the text is copied as
            // it stands.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter 'A'.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

PageOptions parsePageOptions(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    PageOptions options;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        // Decoding comes after the splitting, so an escaped "%26" or "%3D" ends up inside a value
        // as '&' or '=' and does not divide it.
        const std::string name = percentDecode(pair.substr(0, equals));
        const std::string value = percentDecode(pair.substr(equals + 1));
        if (name == "seed") {
            if (auto seed = parseNumber<std::uint32_t>(value)) options.seed = seed;
        } else if (name == "stop") {
            if (auto stop = parseNumber<std::uint64_t>(value)) options.stopAfter = stop;
        } else if (name == "script") {
            options.script = value;
        } else if (name == "watch") {
            readWatch(value, options);
        } else if (name == "probe") {
            if (value == "audio") options.audioProbe = true;
        }
    }
    return options;
}
