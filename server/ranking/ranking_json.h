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

// Where entry `id`'s replay is answered, and the game's page that plays it back.
std::string replayAddress(std::int64_t id);
std::string watchAddress(std::int64_t id);

}  // namespace ranking
