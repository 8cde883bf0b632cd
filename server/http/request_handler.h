// Everything the ranking script answers, as one function of the request and the store, so
// that the embedded server and the CGI program give the same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ranking_store.h"

namespace ranking {

// The address the ranking submitter opens.
inline constexpr const char* kScriptPath = "/ranking/mof_ranking.cgi";
// A stored replay is answered at this address followed by its entry's id (and at the
// script's address with "?replay=ID").
inline constexpr std::string_view kReplayPathPrefix = "/ranking/replay/";
// The largest request body the script takes: a replay, alone or in an upload form.
inline constexpr std::size_t kMaxUploadBytes = 262144;

inline constexpr const char* kHtmlType = "text/html; charset=utf-8";
inline constexpr const char* kJsonType = "application/json; charset=utf-8";

// Entries shown on the ranking page and on a name's page.
inline constexpr std::int64_t kRankingSize = 100;
inline constexpr std::int64_t kNamePageSize = 1000;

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

struct HandlerSettings {
    std::string scriptPath = kScriptPath;
    // A client address may store this many records a minute; the next gets status 429.
    RateLimit rateLimit{5, 60};
    // A stored record's client address is kept this long, or as long as the rate limit
    // needs it when that is longer (0: only for the rate limit).
    std::int64_t keepAddressSeconds = 0;
    // Where the game is served beside the ranking; the ranking page links there (empty: no
    // game is served, no link).
    std::string gameAddress;
    // Records are taken only with their replay: a record sent without one is refused with a
    // form to send it again with its replay.
    bool verifiedOnly = false;
};

// GET without a query: the ranking. With "name=": that name's entries. "verified=1" limits
// either to verified entries. With the five keys of a submission: the record is checked and
// stored, and the ranking shown with it marked; anything wrong with it is refused with status
// 400 and nothing is stored. "replay=ID" (or the replay address) answers a stored replay.
// POST carries a replay (see replay_submission.h). "format=json" gives any of these answers as
// JSON. Store failures give status 503, except after a record was stored: that is answered 200
// even when the ranking cannot be shown with it.
HttpResponse handleRequest(const HttpRequest& request, RankingStore& store,
                           const HandlerSettings& settings);

// The status 503 page shown when the store cannot be reached.
HttpResponse unavailableResponse();

}  // namespace ranking
