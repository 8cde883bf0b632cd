// A request to the ranking and its answer, as the front doors (the embedded server and the
// CGI program) hand them to the handlers and take them back.
#pragma once

#include <cstdint>
#include <string>

namespace ranking {

inline constexpr const char* kHtmlType = "text/html; charset=utf-8";
inline constexpr const char* kJsonType = "application/json; charset=utf-8";

struct HttpRequest {
    std::string method;  // "GET", "HEAD", "POST", ...
    std::string path;    // without the query
    std::string query;   // as received, still escaped; empty when there is none
    // The client's address group (ip_address.h), read through trusted proxies: what rate
    // limits count and the store keeps.
    std::string clientAddress;
    std::int64_t now = 0;     // seconds since 1970-01-01 UTC
    std::string contentType;  // of the body
    std::string body;
    // Where a browser says the request comes from (Origin, Sec-Fetch-Site), and the Host it
    // was sent to; empty when not sent.
    std::string origin = {};
    std::string fetchSite = {};
    std::string host = {};
    std::string ifNoneMatch = {};  // the If-None-Match field: the entity tags a cache holds
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string cacheControl = "no-store";
    std::int64_t retryAfterSeconds = 0;  // sent as Retry-After when above 0
    std::string etag = {};               // sent as ETag when not empty
};

}  // namespace ranking
