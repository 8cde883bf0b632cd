// Everything the ranking script answers, as one function of the request and the store, so
// that the embedded server and the CGI program give the same answers. Which path goes where
// is the route table's (route_table.h).
#pragma once

#include <cstdint>

#include "handler_settings.h"
#include "http_types.h"
#include "ranking_store.h"

namespace ranking {

// Entries shown on the ranking page and on a name's page.
inline constexpr std::int64_t kRankingSize = 100;
inline constexpr std::int64_t kNamePageSize = 1000;

// GET without a query: the ranking. With "name=": that name's entries. "verified=1" limits
// either to verified entries. With the five keys of a submission: the record is checked and
// stored, and the ranking shown with it marked; anything wrong with it is refused with status
// 400 and nothing is stored. "replay=ID" (or the replay address) answers a stored replay.
// POST carries a replay (see replay_submission.h). "format=json" gives any of these answers as
// JSON. Store failures give status 503, except after a record was stored: that is answered 200
// even when the ranking cannot be shown with it.
HttpResponse handleRequest(const HttpRequest& request, RankingStore& store,
                           const HandlerSettings& settings);

// The status 503 answer when the store cannot be reached: JSON when `query` asks for it
// ("format=json"), else a page.
HttpResponse unavailableResponse(std::string_view query = {});

}  // namespace ranking
