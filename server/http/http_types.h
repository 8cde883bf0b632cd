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
    std::string clientAddress;
    std::int64_t now = 0;     // seconds since 1970-01-01 UTC
    std::string contentType;  // of the body
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string cacheControl = "no-store";
};

}  // namespace ranking
