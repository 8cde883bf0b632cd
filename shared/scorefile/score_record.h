// The best record of the game: score in two parts and the longest chain of bells.
#pragma once

#include <cstdint>

struct ScoreRecord {
    std::uint32_t scoreLow = 0;   // part of the score below one thousand million
    std::uint32_t scoreHigh = 0;  // score in units of one thousand million
    std::uint32_t maxChain = 0;   // longest chain of bells

    friend bool operator==(const ScoreRecord&, const ScoreRecord&) = default;
};
