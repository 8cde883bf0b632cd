// Path mapping and the answer decisions of the site, all pure text functions.
#include "site_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "ascii_text.h"
#include "query_string.h"

namespace ranking {

namespace {

// Splits a comma-separated field value into its trimmed, non-empty items.
template <typename Visit>
void forEachItem(std::string_view value, Visit visit) {
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view item = trimmed(value.substr(0, comma));
        // A visitor that returns true ends the walk, which lets a search stop at its first hit.
        if (!item.empty() && visit(item)) return;
        if (comma == std::string_view::npos) return;
        value.remove_prefix(comma + 1);
    }
}

bool isZeroQuality(std::string_view parameters) {
    // ";q=0", ";q=0.0", ";q=0.000" refuse; any other value admits.
    const std::string lower = lowerCase(parameters);
    // For "q=0.5" the code passes the 0 and the dot and then meets a 5, so the coding is admitted;
    // for "q=0.00" just zeros remain and it is refused. Parameters without "q=" admit as well.
    const std::size_t q = lower.find("q=");
    if (q == std::string::npos) return false;
    std::string_view number = trimmed(std::string_view(lower).substr(q + 2));
    if (number.empty() || number.front() != '0') return false;
    number.remove_prefix(1);
    if (number.empty()) return true;
    if (number.front() != '.') return false;
    number.remove_prefix(1);
    return std::all_of(number.begin(), number.end(), [](char c) { return c == '0'; });
}

}  // namespace

// Works on the decoded text, so an escaped dot or slash is judged like a plain one: after the
// prefix, "a/%2e%2e/b" becomes "a/../b" and is refused at its second segment. Decoding happens
// once, and the checked string itself is returned, so callers must not decode it again.
std::optional<std::string> siteFileFor(std::string_view requestPath) {
    if (requestPath.substr(0, kSitePrefix.size()) != kSitePrefix) return std::nullopt;
    const std::optional<std::string> decoded =
        percentDecode(requestPath.substr(kSitePrefix.size()));
    if (!decoded) return std::nullopt;
    std::string file = *decoded;
    // Added before the checks, so the completed name passes through them too: "docs/" becomes
    // "docs/index.html", and the bare prefix becomes "index.html".
    if (file.empty() || file.back() == '/') file += "index.html";
    for (char c : file) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') return std::nullopt;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = file.find('/', start);
        const std::string_view segment = std::string_view(file).substr(
            start, slash == std::string::npos ? slash : slash - start);
        // Refusing empty segments also rules out a leading slash. That matters because joining an
        // absolute path to the site's folder would replace the folder.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return file;
}

std::string_view siteContentType(std::string_view fileName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes = {{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".bin", "application/octet-stream"},
        {".txt", "text/plain; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
    }};
    // The extension is looked for in the last segment only; otherwise "v1.js/readme" would take
    // its type from a folder name.
    const std::size_t slash = fileName.rfind('/');
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos) {
        // Lowered before the comparison, so "LOGO.PNG" is sent as image/png. The table's entries
        // must therefore be in lower case.
        const std::string extension = lowerCase(base.substr(dot));
        for (const auto& [known, type] : kTypes)
            if (extension == known) return type;
    }
    return "application/octet-stream";
}

bool worthCompressing(std::string_view contentType) {
    return contentType.substr(0, 5) == "text/" || contentType == "application/wasm" ||
           contentType == "application/octet-stream" || contentType == "application/json" ||
           contentType == "image/svg+xml";
}

// An explicit gzip entry outweighs "*", wherever the two stand: "gzip;q=0, *" gives `named` false
// and `anyCoding` true, and the answer is no. Without the field, or with neither entry in it, the
// file goes out uncompressed.
bool acceptsGzip(const std::optional<std::string>& acceptEncoding) {
    if (!acceptEncoding) return false;
    std::optional<bool> named;
    std::optional<bool> anyCoding;
    forEachItem(*acceptEncoding, [&](std::string_view item) {
        const std::size_t semicolon = item.find(';');
        const std::string coding = lowerCase(trimmed(item.substr(0, semicolon)));
        const bool admitted =
            semicolon == std::string_view::npos || !isZeroQuality(item.substr(semicolon + 1));
        if (coding == "gzip" || coding == "x-gzip") named = admitted;
        if (coding == "*") anyCoding = admitted;
        // Never stops early, because a gzip entry may still follow a "*".
        return false;
    });
    if (named) return *named;
    return anyCoding.value_or(false);
}

bool validatorMatches(const std::optional<std::string>& ifNoneMatch, std::string_view etag) {
    if (!ifNoneMatch) return false;
    // Drops the weak marker on both sides, so W/"abc" matches "abc".
    const auto opaque = [](std::string_view tag) {
        if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
        return tag;
    };
    bool matched = false;
    forEachItem(*ifNoneMatch, [&](std::string_view item) {
        matched = item == "*" || opaque(item) == opaque(etag);
        // Stopping at the first match is necessary: `matched` is overwritten for each item, so a
        // later tag that differs would undo the hit.
        return matched;
    });
    return matched;
}

}  // namespace ranking
