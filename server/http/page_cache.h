// Recent answers to the plain ranking views (the page and its JSON), so that a busy embedded
// server does not query and render the same ranking for every visitor. A record stored through
// this server empties the cache at once; records stored by other processes on the same
// database (CGI programs, other servers sharing PostgreSQL) show after at most the cache's
// maximum age.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "http_types.h"

namespace ranking {

class PageCache {
public:
    using Clock = std::chrono::steady_clock;

    // A maximum age of zero keeps nothing.
    explicit PageCache(std::chrono::milliseconds maxAge) : maxAge_(maxAge) {}

    // Whether the request is one of the plain views whose answers are kept.
    static bool isCachable(const HttpRequest& request, const std::string& scriptPath);

    // The answer kept for `key`, if it was made at most the maximum age before `now` and no
    // record was stored since.
    std::optional<HttpResponse> find(const std::string& key, Clock::time_point now);

    // The count of stored records to pass to keep(): read it before making the answer.
    std::uint64_t generation();

    // Keeps an answer made at `madeAt` unless a record was stored after `generation` was read
    // (the answer may then miss it).
    void keep(const std::string& key, const HttpResponse& response, Clock::time_point madeAt,
              std::uint64_t generation);

    // A record was stored: nothing kept so far is current.
    void recordStored();

private:
    struct Kept {
        HttpResponse response;
        Clock::time_point madeAt;
    };
    std::chrono::milliseconds maxAge_;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::map<std::string, Kept> kept_;
};

}  // namespace ranking
