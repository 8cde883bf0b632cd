// Which file of the game's site a request path names, and how it is sent: its type and
// whether compressing it is worth it. Decided from the path text alone, before any file is
// touched, so that no path can name anything outside the site's folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ranking_paths.h"

namespace ranking {

// The site is served under kSitePrefix; "/" and the prefix without its slash redirect there.

// The file named by `requestPath` (without its query), relative to the site's folder, as
// plain segments joined by "/"; a path ending in "/" names that folder's index.html. No
// value when the path is outside the prefix, has a bad escape, or after decoding holds a
// NUL, a control character, a backslash, an empty segment or one starting with "." (which
// covers "." and "..", escaped or not).
std::optional<std::string> siteFileFor(std::string_view requestPath);

// The Content-Type for a file name, by its extension; application/octet-stream when unknown.
std::string_view siteContentType(std::string_view fileName);

// Whether answers of this type shrink under gzip (text, scripts, WebAssembly, data); images
// that are compressed already are sent as they are.
bool worthCompressing(std::string_view contentType);

// Whether an Accept-Encoding value admits gzip (a q-value of 0 refuses it; "*" admits it).
bool acceptsGzip(const std::optional<std::string>& acceptEncoding);

// Whether an If-None-Match value names `etag` (weak comparison) or is "*".
bool validatorMatches(const std::optional<std::string>& ifNoneMatch, std::string_view etag);

}  // namespace ranking
