// Records that arrive with their replay, sent with POST to the script's address, and the
// stored replays. A replay proves a record only when the server's own re-play reaches it; the
// numbers stored are always the re-play's. Three kinds of request carry one:
// - "verify=ID": the replay of entry ID, already stored without one (the upload form on the
//   page the submitter opens); the entry is marked verified when the re-play reaches exactly
//   its score and chain, and is never changed otherwise;
// - the five keys of a submitter's record: stored verified when the re-play reaches exactly
//   its score and chain (the form on the page that refuses records without a replay);
// - only the name ("v2") and comment ("v5") in UTF-8: the web build's record, whose numbers
//   are the re-play's.
// The body is the replay file itself (application/octet-stream) or a multipart/form-data form
// whose one field "replay" holds it. Every replay counts against the sender's rate limit
// before it is re-played.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "query_string.h"
#include "ranking_store.h"
#include "handler_settings.h"
#include "http_types.h"

namespace ranking {

// The largest request body the script takes: a replay, alone or in an upload form.
inline constexpr std::size_t kMaxUploadBytes = 262144;

struct ReplayPostOutcome {
    int status = 200;  // 200: `entry` was stored or verified; otherwise `error` says why not
    std::string error;
    std::optional<RankingEntry> entry;
    std::string notice;  // the confirmation's first words
    std::int64_t retryAfterSeconds = 0;
};

ReplayPostOutcome receiveReplay(const HttpRequest& request, RankingStore& store,
                                const HandlerSettings& settings, const QueryParameters& parameters);

struct ReplayBody {
    std::optional<std::string> bytes;
    int status = 400;  // when there are no bytes: 415 for a body of another type, else 400
    std::string error;
};

// The replay file in a request body of `contentType`.
ReplayBody replayFromBody(std::string_view contentType, std::string_view body);

// A stored replay by its entry's id as written in the address ("ID"), or by its entry's id and
// the SHA-256 of its bytes in hexadecimal ("ID/SHA256"): 200 with its bytes, or 404 (as JSON
// with `json`). An id alone may name another game tomorrow (a database made anew numbers its
// entries anew), so that answer is revalidated every time; the address that names the bytes
// is cached for a year. Both carry the digest as their entity tag, and a cache that already
// holds it (`ifNoneMatch`, the request's If-None-Match) is answered 304 without the bytes.
HttpResponse replayFileAnswer(RankingStore& store, std::string_view address, bool json = false,
                              std::string_view ifNoneMatch = {});

}  // namespace ranking
