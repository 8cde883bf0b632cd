// The ranking as JSON, for programs that show it elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ranking_entry.h"

namespace ranking {

// {"entries":[{"rank":1,"id":..,"name":..,"score":"..","scoreHigh":..,"scoreLow":..,
// "chain":..,"comment":..,"date":".."}, ...],"added":id or null}. The score is also given
// as a string because it can exceed what a JSON reader holds exactly in a double.
std::string rankingJson(const std::vector<RankingEntry>& entries,
                        std::optional<std::int64_t> addedId);

// {"error":"..."}
std::string errorJson(const std::string& message);

}  // namespace ranking
