// Writes only from the ranking's own site. A browser tells where a POST comes from in
// Sec-Fetch-Site and Origin; another site's page must not make its visitors send replays
// from their own addresses. Clients that send neither field (scripts, curl) are no browser
// carrying someone else's page, and are taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ranking {

// Why a write with these fields is refused, or nothing when it is taken. Sec-Fetch-Site
// decides when present ("cross-site" refused; "same-origin", "same-site" and "none" taken).
// Otherwise an Origin whose host and port differ from the request's Host is refused, and so
// is the opaque origin "null".
std::optional<std::string> crossSiteRefusal(std::string_view origin, std::string_view fetchSite,
                                            std::string_view host);

}  // namespace ranking
