// Comparing the browser's account of a request's origin with the address it was sent to.
#include "same_site.h"

#include "ascii_text.h"

namespace ranking {

namespace {

constexpr std::string_view kRefusalStart = "This ranking takes records only from its own pages";

// "host[:port]" in lower case, without the scheme's default port (a Host field may leave it
// out, and an Origin always does).
std::string authority(std::string_view text, std::string_view defaultPort) {
    std::string out = lowerCase(text);
    if (!out.empty() && out.back() == '/') out.pop_back();
    if (out.size() > defaultPort.size() &&
        std::string_view(out).substr(out.size() - defaultPort.size()) == defaultPort)
        out.resize(out.size() - defaultPort.size());
    return out;
}

}  // namespace

std::optional<std::string> crossSiteRefusal(std::string_view origin, std::string_view fetchSite,
                                            std::string_view host) {
    const std::string site = lowerCase(trimmed(fetchSite));
    if (!site.empty()) {
        if (site == "cross-site")
            return std::string(kRefusalStart) +
                   " (the browser says the request came from another site).";
        return std::nullopt;
    }
    origin = trimmed(origin);
    if (origin.empty()) return std::nullopt;
    const std::size_t scheme = origin.find("://");
    if (origin == "null" || scheme == std::string_view::npos)
        return std::string(kRefusalStart) + " (the browser does not say which page sent it).";
    const std::string_view defaultPort =
        lowerCase(origin.substr(0, scheme)) == "https" ? ":443" : ":80";
    if (authority(origin.substr(scheme + 3), defaultPort) != authority(trimmed(host), defaultPort))
        return std::string(kRefusalStart) + " (the request came from " + std::string(origin) + ").";
    return std::nullopt;
}

}  // namespace ranking
