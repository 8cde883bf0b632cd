// How an entry's numbers and time are written on the page and in the JSON.
#pragma once

#include <cstdint>
#include <string>

#include "ranking_entry.h"

namespace ranking {

// The score as one decimal number (the high part's digits, then the low part in nine).
std::string scoreText(const RankingEntry& entry);

// "2026-12-16 17:30" in UTC, for the page.
std::string shortDateText(std::int64_t secondsSinceEpoch);

// "2026-12-16T17:30:45Z", for the JSON.
std::string isoDateText(std::int64_t secondsSinceEpoch);

}  // namespace ranking
