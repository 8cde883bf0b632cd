// The routes, in the order they are matched.
#include "route_table.h"

#include <array>

#include "ranking_paths.h"
#include "replay_submission.h"

namespace ranking {

namespace {

// The prefix without its last character, so a prefix "/x/" would give "/x": the address typed
// without the closing slash has a route of its own.
constexpr std::string_view kSiteEntrance = kSitePrefix.substr(0, kSitePrefix.size() - 1);

// The first match wins. "/" has to stay a whole path, because as a prefix it would match every
// path that starts with a slash and hide the routes after it.
constexpr std::array kRoutes = {
    Route{RouteKind::Script, kScriptPath, false, "GET HEAD POST",
          "Only GET and POST are answered here.", kMaxUploadBytes, true},
    Route{RouteKind::StoredReplay, kReplayPathPrefix, true, "GET HEAD",
          "Only GET is answered here.", 0, false},
    Route{RouteKind::SiteEntrance, "/", false, "GET HEAD", "The site answers only GET and HEAD.", 0,
          false},
    Route{RouteKind::SiteEntrance, kSiteEntrance, false, "GET HEAD",
          "The site answers only GET and HEAD.", 0, false},
    Route{RouteKind::Site, kSitePrefix, true, "GET HEAD", "The site answers only GET and HEAD.", 0,
          false},
};

}  // namespace

std::span<const Route> routeTable() { return kRoutes; }

// The pointer leads into the static table, so it stays valid and must not be freed; null means no
// route matched.
const Route* findRoute(std::string_view path) {
    for (const Route& route : kRoutes) {
        const bool matches =
            route.isPrefix ? path.substr(0, route.path.size()) == route.path : path == route.path;
        if (matches) return &route;
    }
    return nullptr;
}

// Compares whole words, case included: for "GET HEAD" the method "HEAD" fails against "GET", then
// matches the rest, while "GE" matches nothing.
bool allowsMethod(const Route& route, std::string_view method) {
    std::string_view rest = route.methods;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == method) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

}  // namespace ranking
