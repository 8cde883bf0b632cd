// How the ranking script answers: the settings both front doors give the handlers.
#pragma once

#include <cstdint>
#include <string>

#include "ranking_paths.h"
#include "ranking_store.h"

namespace ranking {

struct HandlerSettings {
    // Where the CGI program's requests are addressed (the route table's script path).
    std::string scriptPath{kScriptPath};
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

}  // namespace ranking
