// The header fields both front doors send with every answer of the ranking script.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "http_types.h"

namespace ranking {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// Content-Type, the answer's caching (none unless it says otherwise), no content sniffing, no
// referrer; HTML answers also carry a content security policy that allows the page's own
// inline style and forms sent to the ranking's own site, and nothing else (no script, no
// frame, no other resource).
HeaderFields responseFields(const HttpResponse& response);

}  // namespace ranking
