// One stored record of the ranking.
#pragma once

#include <cstdint>
#include <string>

namespace ranking {

struct RankingEntry {
    std::int64_t id = 0;
    std::string name;     // UTF-8
    std::string comment;  // UTF-8
    std::uint32_t scoreHigh = 0;
    std::uint32_t scoreLow = 0;
    std::uint32_t maxChain = 0;
    std::int64_t createdAt = 0;  // seconds since 1970-01-01 UTC
    // Set when the server re-played the entry's replay to exactly this score and chain; the
    // level is the one that re-play reached (0 for entries without a replay).
    bool verified = false;
    std::uint32_t level = 0;
    std::string replayDigest;   // SHA-256 of the kept replay in hexadecimal; empty without one
    std::string clientAddress;  // filled only where it is stored, never shown
};

}  // namespace ranking
