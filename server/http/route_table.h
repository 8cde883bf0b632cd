// The one table of the addresses the server answers: for each, the methods it takes, the
// body it accepts and whether its plain views may be kept by the page cache. The embedded
// server, the handlers' routing and the CGI program all read it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ranking {

enum class RouteKind {
    Script,        // the ranking script: pages, JSON, records and replays sent to it
    StoredReplay,  // a stored replay by its entry's id
    SiteEntrance,  // redirected to the game's site (when one is served)
    Site,          // the game's site (when one is served)
};

struct Route {
    RouteKind kind;
    std::string_view path;
    bool isPrefix;                // `path` starts the addresses; otherwise it is the whole path
    std::string_view methods;     // the methods answered, separated by spaces
    std::string_view notAllowed;  // why another method is refused (status 405)
    std::size_t maxBodyBytes;     // the largest request body taken; 0: none
    bool keepsPlainViews;         // the page cache may keep its plain views
};

std::span<const Route> routeTable();

// The route of a request path (without its query), if any.
const Route* findRoute(std::string_view path);

bool allowsMethod(const Route& route, std::string_view method);

}  // namespace ranking
