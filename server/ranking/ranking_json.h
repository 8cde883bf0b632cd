// The ranking as JSON, for programs that show it elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ranking_entry.h"

namespace ranking {

// {"entries":[{"rank":1,"id":..,"name":..,"score":"..","scoreHigh":..,"scoreLow":..,
// "chain":..,"comment":..,"date":"..","verified":false}, ...],"added":id or null}; a
// verified entry also has "level" and "replay" (the address of its replay). The score is also
// given as a string because it can exceed what a JSON reader holds exactly in a double.
std::string rankingJson(const std::vector<RankingEntry>& entries,
                        std::optional<std::int64_t> addedId);

// {"error":"..."}
std::string errorJson(const std::string& message);

// The answers to a record sent with its replay: {"stored":true,"id":..,"verified":true,
// "score":"..","chain":..,"level":..,"replay":"..","watch":".."}, or {"stored":false,
// "error":".."}.
std::string storedReplayJson(const RankingEntry& entry);
std::string refusedReplayJson(const std::string& message);

// How links name an entry's replay: "ID/SHA256" (its id and the SHA-256 of its bytes), so
// that the address names the game's content and can be cached for good; "ID" when the digest
// is not known. Where the replay is answered, and the game's page that plays it back.
std::string replayName(const RankingEntry& entry);
std::string replayAddress(const RankingEntry& entry);
std::string watchAddress(const RankingEntry& entry);

}  // namespace ranking
