// Which request paths accept a body, and up to how many bytes: the HTTP server asks before
// it reads any of a request's body. A path not listed accepts none.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "http_request_head.h"
#include "route_table.h"

namespace ranking {

class RouteBodyLimits {
public:
    // Requests to exactly `path` (whatever their query) may carry up to `maxBytes`.
    void accept(const std::string& path, std::size_t maxBytes) { limits_[path] = maxBytes; }

    // The bodies the route table accepts (only whole paths take one).
    static RouteBodyLimits ofRouteTable() {
        RouteBodyLimits limits;
        for (const Route& route : routeTable())
            if (route.maxBodyBytes > 0 && !route.isPrefix)
                limits.accept(std::string(route.path), route.maxBodyBytes);
        return limits;
    }

    std::size_t operator()(const RequestHead& head) const {
        const auto found = limits_.find(head.target.substr(0, head.target.find('?')));
        return found == limits_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, std::size_t> limits_;
};

}  // namespace ranking
